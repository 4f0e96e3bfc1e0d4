// The text an error box shows for a message: a full stop is appended when the message's last
// byte is above '.' (0x2E), so "… value" becomes "… value." while "….", "… " or "…)" stay.
#pragma once

#include <string>
#include <string_view>

namespace series {

std::string errorBoxText(std::string_view message);

}  // namespace series
