// The application title (desktop/application_title.hpp) from a path with '/' between its
// folders, in Qt's lower case.
#pragma once

#include <QString>

namespace app {

QString applicationTitle(const QString& programPath);

}  // namespace app
