// The run's settings as the window's fields hold them: the two edit boxes' texts, the checked
// radio button's residue and the three check boxes, read into the engine's inputs.
#pragma once

#include <string>

#include "series/calculation_run.hpp"

namespace desktop {

struct RunFields {
  std::u16string edit1;     // Xнач as typed
  std::u16string edit2;     // Xmax as typed
  int checkedResidue = -1;  // A of the checked radio button; -1 when none is checked
  bool checkBox1 = false;   // factor mode
  bool checkBox2 = false;   // detailed report
  bool checkBox3 = false;   // series-only mode
};

// With no radio button checked A is 0, which no series has.
series::RunInputs runInputsOf(const RunFields& fields, char decimalSeparator);

}  // namespace desktop
