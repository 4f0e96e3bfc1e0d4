// Qt's own texts in the window (the report area's menu, the file dialog, the boxes' buttons) in
// Russian, like the window's own captions: Qt's catalogue qtbase_ru.qm from Qt's translations
// folder, installed on the application whatever the user's locale.
#pragma once

class QCoreApplication;

namespace app {

// Returns false when the catalogue is missing: Qt's texts then stay English, nothing else changes.
bool installRussianQtTranslations(QCoreApplication& application);

}  // namespace app
