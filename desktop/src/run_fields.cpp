/*
 * Gathers a run's inputs from the window's fields, with the two edit texts converted to UTF-8 and
 * a negative checkedResidue passed on as 0.
 */
#include "desktop/run_fields.hpp"

#include <algorithm>

#include "desktop/utf16.hpp"

namespace desktop {

series::RunInputs runInputsOf(const RunFields& fields, char decimalSeparator) {
  series::RunInputs inputs;
  inputs.startText = utf8FromUtf16(fields.edit1);
  inputs.endText = utf8FromUtf16(fields.edit2);
  inputs.residue = std::max(fields.checkedResidue, 0);
  inputs.factorMode = fields.checkBox1;
  inputs.detailedReport = fields.checkBox2;
  inputs.seriesOnly = fields.checkBox3;
  inputs.decimalSeparator = decimalSeparator;
  return inputs;
}

}  // namespace desktop
