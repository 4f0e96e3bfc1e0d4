#include "report_area.hpp"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace app {
namespace {

// An empty last block means the text is empty or ends with a line end.
bool endsWithLineEnd(const QTextDocument& area) { return area.lastBlock().length() <= 1; }

}  // namespace

qsizetype reportLineCount(const QTextDocument& area) {
  return area.blockCount() - (endsWithLineEnd(area) ? 1 : 0);
}

void appendReportLines(QTextDocument& area, const QString& joinedLines) {
  QTextCursor end(&area);
  end.movePosition(QTextCursor::End);
  end.insertText(endsWithLineEnd(area) ? joinedLines + u'\n' : u'\n' + joinedLines);
}

}  // namespace app
