// The report area: report lines go after whatever the text area holds, each on a line of its
// own. When the text ends without a line end (the user typed a last line and no Enter), that
// line stays and the report starts below it; the text then ends without a line end, and so on.
#pragma once

#include <QString>

class QTextDocument;

namespace app {

// Lines of the area as the append counts them: an empty last line does not count.
qsizetype reportLineCount(const QTextDocument& area);

// Appends lines joined by '\n' (no final line end) at the end of the area. One insertion for
// many lines: the area's layout cost is paid once per batch.
void appendReportLines(QTextDocument& area, const QString& joinedLines);

}  // namespace app
