// Form1 as the user sees it, driven through real widgets offscreen: the layout, focus and tab
// order, runs into Memo1 with the append rule, clearing, the error box, stop, the line limit, the
// decimal separator, Memo1's menu in Russian and the protocol saved to a file. Every modal box is
// closed by ModalBoxWatch; an unexpected one fails.
#include "tform1.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "modal_box_watch.hpp"
#include "qt_translations.hpp"

Q_DECLARE_METATYPE(app::ReportEncoding)

namespace {

// How long a wait for something the window is sure to do may take before the test fails rather
// than hang: the runs' threads and the window share a machine busy with other work.
constexpr int kHangLimitMs = 120000;

const QString kHeaderRule = u' ' + QString(47, u'-') + u' ';
const QStringList kHeader = {kHeaderRule, QStringLiteral(" Протокол работы программы "), QString()};
// The window's first run: X from 1 to 100, A = 1, no check box.
const QStringList kDefaultReport =
    kHeader + QStringList{QStringLiteral("Похожих на простые числа из выборки - 45"),
                          QStringLiteral("Чисел, не прошедших проверку - 55"),
                          QStringLiteral("Исключений - 55 % ")};

QString withLineEnds(const QStringList& lines) { return lines.join(u'\n') + u'\n'; }

// A per-number line of a detailed plain run over X = 1, 2, …, A = 1, starts with its Q.
QString numberLineStart(qint64 x) { return QStringLiteral("Число %1 - ").arg(18 * x + 1); }

}  // namespace

class TForm1Test : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void initialControls_data();
  void initialControls();
  void initialWindow();
  void captionsFitTheirBoxes();
  void tabOrderVisitsOnlyTheCheckedRadioButton_data();
  void tabOrderVisitsOnlyTheCheckedRadioButton();
  void radioGroupKeepsExactlyOneChecked_data();
  void radioGroupKeepsExactlyOneChecked();
  void arrowKeysMoveTheCheckWithinTheGroup();
  void defaultRunWritesTheSummaryAtOnce();
  void twoRunsInARowKeepBothReports();
  void clearEmptiesOnlyTheReportArea();
  void reportStartsBelowTypedText_data();
  void reportStartsBelowTypedText();
  void errorEndsTheRunWithABox_data();
  void errorEndsTheRunWithABox();
  void keysClickOnlyTheFocusedButton();
  void keysDuringARunStartNoOther();
  void longRunLocksTheInputsAndStopsQuietly();
  void longCountShowsItsProgressAndStops();
  void reportAreaLimitEndsTheRun_data();
  void reportAreaLimitEndsTheRun();
  void residueComesFromTheCheckedButton_data();
  void residueComesFromTheCheckedButton();
  void seriesOnlyTakesBoundsThatAreNotWhole();
  void areaFollowsTheNewestLine();
  void localeChangeRereadsTheDecimalSeparator();
  void smallWindowScrollsAndNothingMoves();
  void reportMenuIsRussianAndOffersTheSave();
  void ctrlSAsksWhereToSave();
  void dialogsChoiceSetsFileAndEncoding_data();
  void dialogsChoiceSetsFileAndEncoding();
  void savedFileReadsBackAsTheArea_data();
  void savedFileReadsBackAsTheArea();
  void csvSaveHoldsTheProtocolsVerdicts_data();
  void csvSaveHoldsTheProtocolsVerdicts();
  void failedSaveShowsABoxAndKeepsEverything_data();
  void failedSaveShowsABoxAndKeepsEverything();
  void longRunShowsTheTimeLeft();
  void slowNumberShowsOnTheBar();

 private:
  template <typename T>
  T* control(const QString& name) const {
    return form_->findChild<T*>(name);
  }
  QPlainTextEdit* memo() const { return control<QPlainTextEdit>(QStringLiteral("Memo1")); }
  QPushButton* button(const char* name) const { return control<QPushButton>(QLatin1String(name)); }
  bool runToEnd(int timeoutMs = 20000);
  static QString focusName();
  QMenu* openReportMenu();
  QList<SeenBox> waitForBoxes();
  bool save(const QString& path, app::ReportEncoding encoding);

  std::unique_ptr<TForm1> form_;
  std::unique_ptr<ModalBoxWatch> watch_;
};

void TForm1Test::initTestCase() {
  // The offscreen platform cannot pass a window's size limits on; it says so for every window.
  static const QtMessageHandler defaultHandler = qInstallMessageHandler(
      [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        // Nor can it raise a menu or grab the keyboard for it.
        if (!message.contains(QLatin1String("propagateSizeHints")) &&
            !message.startsWith(QLatin1String("This plugin does not support"))) {
          defaultHandler(type, context, message);
        }
      });
  // The title that error boxes carry; the program forms it from its file name.
  QApplication::setApplicationName(QStringLiteral("Primes"));
  // As the program does at start; the tests run under the C locale, and still get Russian.
  QVERIFY(app::installRussianQtTranslations(*qApp));
}

void TForm1Test::init() {
  watch_ = std::make_unique<ModalBoxWatch>();
  form_ = std::make_unique<TForm1>();
  form_->show();
  QApplication::setActiveWindow(form_.get());
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void TForm1Test::cleanup() {
  form_.reset();
  const QList<SeenBox> unexpected = watch_->takeSeen();
  watch_.reset();
  for (const SeenBox& box : unexpected) {
    QFAIL(qPrintable(QStringLiteral("unexpected modal box \"%1\": %2").arg(box.title, box.text)));
  }
}

bool TForm1Test::runToEnd(int timeoutMs) {
  QTest::mouseClick(button("Button1"), Qt::LeftButton);
  return QTest::qWaitFor([this] { return !form_->runInProgress(); }, timeoutMs);
}

QString TForm1Test::focusName() {
  QWidget* focus = QApplication::focusWidget();
  return focus ? focus->objectName() : QString();
}

// A right click in Memo1: the context menu event the window sends on it. The menu that pops
// up, or null.
QMenu* TForm1Test::openReportMenu() {
  QWidget* viewport = memo()->viewport();
  const QPoint place(40, 40);
  QContextMenuEvent click(QContextMenuEvent::Mouse, place, viewport->mapToGlobal(place));
  QApplication::sendEvent(viewport, &click);
  if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000)) {
    return nullptr;
  }
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The boxes and dialogs seen once at least one has been, or none after some seconds.
QList<SeenBox> TForm1Test::waitForBoxes() {
  QList<SeenBox> seen;
  (void)QTest::qWaitFor([&] { return !(seen += watch_->takeSeen()).isEmpty(); }, 5000);
  return seen;
}

// Saves Memo1 to path and waits for the write's end; true when it was saved.
bool TForm1Test::save(const QString& path, app::ReportEncoding encoding) {
  QSignalSpy finished(form_.get(), &TForm1::reportSaveFinished);
  form_->saveReport(path, encoding);
  if (!finished.wait(10000)) return false;
  return finished.front().front().toBool();
}

void TForm1Test::initialControls_data() {
  QTest::addColumn<QString>("className");
  QTest::addColumn<QRect>("place");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("checked");  // -1: not a check box or radio button

  const auto row = [](const char* name, const char* className, QRect place, const QString& text,
                      int checked = -1) {
    QTest::newRow(name) << QString::fromLatin1(className) << place << text << checked;
  };
  // Labels size themselves to their captions: only their top-left corner is fixed.
  row("Label2", "QLabel", QRect(152, 40, 0, 0),
      QStringLiteral("Расчет по формуле Q=A+18X, Xmax - максимальное значение X для расчета ряда"));
  row("Label1", "QLabel", QRect(64, 72, 0, 0), QStringLiteral("Введите число Xнач = "));
  row("Edit1", "QLineEdit", QRect(184, 72, 177, 21), QStringLiteral("1"));
  row("CheckBox1", "QCheckBox", QRect(416, 72, 329, 17),
      QStringLiteral("Нахождение всех простых сомножителей методом Ферма"), 0);
  row("Label3", "QLabel", QRect(64, 104, 0, 0), QStringLiteral("Введите число Xmax"));
  row("Edit2", "QLineEdit", QRect(184, 104, 177, 21), QStringLiteral("100"));
  row("CheckBox2", "QCheckBox", QRect(416, 104, 129, 17), QStringLiteral("Подробный отчет"), 0);
  row("CheckBox3", "QCheckBox", QRect(560, 104, 201, 17),
      QStringLiteral("Просто вывести ряд без расчетов"), 0);
  row("RadioButton6", "QRadioButton", QRect(16, 160, 113, 17), QStringLiteral("A=1"), 1);
  row("RadioButton1", "QRadioButton", QRect(144, 160, 113, 17), QStringLiteral("A = 5"), 0);
  row("RadioButton2", "QRadioButton", QRect(272, 160, 113, 17), QStringLiteral("A=7"), 0);
  row("RadioButton3", "QRadioButton", QRect(400, 160, 113, 17), QStringLiteral("A=11"), 0);
  row("RadioButton4", "QRadioButton", QRect(528, 160, 113, 17), QStringLiteral("A=13"), 0);
  row("RadioButton5", "QRadioButton", QRect(656, 160, 113, 17), QStringLiteral("A=17"), 0);
  row("Memo1", "QPlainTextEdit", QRect(144, 216, 369, 321), QString());
  row("Button3", "QPushButton", QRect(32, 248, 89, 25), QStringLiteral("Очистить окно"));
  row("Button1", "QPushButton", QRect(584, 256, 209, 73), QStringLiteral("РАССЧИТАТЬ"));
  row("Button2", "QPushButton", QRect(584, 360, 209, 73), QStringLiteral("ВЫХОД"));
}

void TForm1Test::initialControls() {
  QFETCH(QString, className);
  QFETCH(QRect, place);
  QFETCH(QString, text);
  QFETCH(int, checked);

  auto* widget = control<QWidget>(QString::fromLatin1(QTest::currentDataTag()));
  QVERIFY(widget);
  QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
  QCOMPARE(widget->mapTo(form_.get(), QPoint(0, 0)), place.topLeft());
  if (!place.size().isEmpty()) QCOMPARE(widget->size(), place.size());
  QVERIFY(widget->isVisible());
  QVERIFY(widget->isEnabled());
  QVERIFY(widget->toolTip().isEmpty());

  if (auto* label = qobject_cast<QLabel*>(widget)) QCOMPARE(label->text(), text);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) QCOMPARE(edit->text(), text);
  if (auto* area = qobject_cast<QPlainTextEdit*>(widget)) QCOMPARE(area->toPlainText(), text);
  if (auto* pushButton = qobject_cast<QPushButton*>(widget)) {
    QCOMPARE(pushButton->text(), text);
    QVERIFY(!pushButton->isDefault());
  }
  if (checked >= 0) {
    auto* checkable = qobject_cast<QAbstractButton*>(widget);
    QCOMPARE(checkable->text(), text);
    QCOMPARE(checkable->isChecked(), checked == 1);
  }
}

void TForm1Test::initialWindow() {
  QCOMPARE(form_->objectName(), QStringLiteral("Form1"));
  QCOMPARE(form_->windowTitle(), QStringLiteral("Проверка простых чисел теории Кальдира"));
  // Offscreen windows have no frame: the outer rectangle is the client rectangle.
  QCOMPARE(form_->frameGeometry(), QRect(227, 167, 870, 640));
  QVERIFY(!form_->windowIcon().isNull());
  const QImage icon(QStringLiteral(":/icons/primecheck.png"));
  QCOMPARE(icon.size(), QSize(32, 32));
  QVERIFY(icon.colorCount() > 0 && icon.colorCount() <= 16);

  QCOMPARE(focusName(), QStringLiteral("Edit1"));
  QCOMPARE(control<QLineEdit>(QStringLiteral("Edit1"))->selectedText(), QStringLiteral("1"));

  QPlainTextEdit* area = memo();
  QVERIFY(!area->isReadOnly());
  QVERIFY(area->tabChangesFocus());
  QCOMPARE(area->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  // The hint is kept with the button but never shown.
  QCOMPARE(button("Button1")->property("hint").toString(), QStringLiteral("Рассчитать"));
  QVERIFY(button("Button1")->toolTip().isEmpty());
  QVERIFY(form_->toolTip().isEmpty());

  QVERIFY(!control<QProgressBar>(QStringLiteral("RunProgress"))->isVisible());
  QVERIFY(!button("StopButton")->isVisible());
  QCOMPARE(form_->decimalSeparator(), '.');  // the test runs under the C locale
}

void TForm1Test::captionsFitTheirBoxes() {
  QCOMPARE(QFontInfo(form_->font()).family(), QStringLiteral("DejaVu Sans Condensed"));
  for (QAbstractButton* widget : form_->findChildren<QAbstractButton*>()) {
    const QSize needed = widget->sizeHint();
    QVERIFY(widget->fontMetrics().height() <= widget->height());
    QVERIFY2(needed.width() <= widget->width(),
             qPrintable(QStringLiteral("%1 needs %2 pixels, has %3")
                            .arg(widget->objectName())
                            .arg(needed.width())
                            .arg(widget->width())));
  }
  // Each prompt ends before its edit box; the formula line ends inside the window.
  const auto rightEdge = [this](const char* name) {
    auto* label = control<QLabel>(QLatin1String(name));
    return label
        ->mapTo(form_.get(), QPoint(label->fontMetrics().horizontalAdvance(label->text()), 0))
        .x();
  };
  QVERIFY(rightEdge("Label1") < 184);
  QVERIFY(rightEdge("Label3") < 184);
  QVERIFY(rightEdge("Label2") < 870);
  for (const char* name : {"Label1", "Label2", "Label3"}) {
    QVERIFY(control<QLabel>(QLatin1String(name))->height() <= 13);
  }
}

void TForm1Test::tabOrderVisitsOnlyTheCheckedRadioButton_data() {
  QTest::addColumn<QString>("checkedRadio");
  for (const char* name : {"RadioButton6", "RadioButton1", "RadioButton3", "RadioButton5"}) {
    QTest::newRow(name) << QString::fromLatin1(name);
  }
}

void TForm1Test::tabOrderVisitsOnlyTheCheckedRadioButton() {
  QFETCH(QString, checkedRadio);
  control<QRadioButton>(checkedRadio)->click();
  control<QLineEdit>(QStringLiteral("Edit1"))->setFocus(Qt::TabFocusReason);

  const QStringList forward = {QStringLiteral("Edit2"),
                               QStringLiteral("CheckBox1"),
                               QStringLiteral("CheckBox2"),
                               QStringLiteral("CheckBox3"),
                               checkedRadio,
                               QStringLiteral("Button1"),
                               QStringLiteral("Button2"),
                               QStringLiteral("Memo1"),
                               QStringLiteral("Button3"),
                               QStringLiteral("Edit1")};
  for (const QString& expected : forward) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focusName(), expected);
  }
  // Edit1 is entered from the keyboard: its whole text is selected.
  QCOMPARE(control<QLineEdit>(QStringLiteral("Edit1"))->selectedText(), QStringLiteral("1"));

  button("Button1")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  QCOMPARE(focusName(), checkedRadio);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  QCOMPARE(focusName(), QStringLiteral("CheckBox3"));
}

void TForm1Test::radioGroupKeepsExactlyOneChecked_data() {
  QTest::addColumn<QString>("clicked");
  for (const char* name : {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4",
                           "RadioButton5", "RadioButton6"}) {
    QTest::newRow(name) << QString::fromLatin1(name);
  }
}

void TForm1Test::radioGroupKeepsExactlyOneChecked() {
  QFETCH(QString, clicked);
  auto* radio = control<QRadioButton>(clicked);
  // On the indicator: the button's box is wider than its caption.
  QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
  QVERIFY(radio->isChecked());
  for (QRadioButton* other : form_->findChildren<QRadioButton*>()) {
    QCOMPARE(other->isChecked(), other == radio);
  }
}

void TForm1Test::arrowKeysMoveTheCheckWithinTheGroup() {
  auto* first = control<QRadioButton>(QStringLiteral("RadioButton6"));
  auto* second = control<QRadioButton>(QStringLiteral("RadioButton1"));
  first->setFocus(Qt::TabFocusReason);
  QTest::keyClick(first, Qt::Key_Right);
  QCOMPARE(focusName(), QStringLiteral("RadioButton1"));
  QVERIFY(second->isChecked());
  QVERIFY(!first->isChecked());
  // The newly checked button is now the group's tab stop.
  button("Button1")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  QCOMPARE(focusName(), QStringLiteral("RadioButton1"));
}

void TForm1Test::defaultRunWritesTheSummaryAtOnce() {
  QTest::mouseClick(button("Button1"), Qt::LeftButton);
  // A short run is over when the click returns: the window never shows it running.
  QVERIFY(!form_->runInProgress());
  QCOMPARE(memo()->toPlainText(), withLineEnds(kDefaultReport));
  QVERIFY(button("Button1")->isEnabled());
  QCOMPARE(focusName(), QStringLiteral("Button1"));
}

void TForm1Test::twoRunsInARowKeepBothReports() {
  QVERIFY(runToEnd());
  QVERIFY(runToEnd());
  QCOMPARE(memo()->toPlainText(), withLineEnds(kDefaultReport + kDefaultReport));
}

void TForm1Test::clearEmptiesOnlyTheReportArea() {
  QTest::mouseClick(button("Button3"), Qt::LeftButton);  // on the empty area: nothing happens
  QCOMPARE(memo()->toPlainText(), QString());

  control<QLineEdit>(QStringLiteral("Edit2"))->setText(QStringLiteral("20"));
  control<QCheckBox>(QStringLiteral("CheckBox2"))->setChecked(true);
  control<QRadioButton>(QStringLiteral("RadioButton4"))->setChecked(true);
  QVERIFY(runToEnd());
  QTest::keyClicks(memo(), QStringLiteral("typed"));
  QVERIFY(memo()->toPlainText().endsWith(QStringLiteral("typed")));

  QTest::mouseClick(button("Button3"), Qt::LeftButton);
  QCOMPARE(memo()->toPlainText(), QString());
  QCOMPARE(control<QLineEdit>(QStringLiteral("Edit1"))->text(), QStringLiteral("1"));
  QCOMPARE(control<QLineEdit>(QStringLiteral("Edit2"))->text(), QStringLiteral("20"));
  QVERIFY(control<QCheckBox>(QStringLiteral("CheckBox2"))->isChecked());
  QVERIFY(!control<QCheckBox>(QStringLiteral("CheckBox1"))->isChecked());
  QVERIFY(control<QRadioButton>(QStringLiteral("RadioButton4"))->isChecked());
}

void TForm1Test::reportStartsBelowTypedText_data() {
  QTest::addColumn<QStringList>("typedLines");  // Enter after each but the last
  QTest::addColumn<int>("runs");
  QTest::addColumn<QString>("expected");

  const QString report = kDefaultReport.join(u'\n');
  QTest::newRow("no line end") << QStringList{QStringLiteral("abc")} << 1
                               << QStringLiteral("abc\n") + report;
  QTest::newRow("line end") << QStringList{QStringLiteral("abc"), QString()} << 1
                            << QStringLiteral("abc\n") + report + u'\n';
  QTest::newRow("two lines, the last open")
      << QStringList{QStringLiteral("abc"), QStringLiteral("de")} << 1
      << QStringLiteral("abc\nde\n") + report;
  QTest::newRow("second run after an open line")
      << QStringList{QStringLiteral("abc")} << 2
      << QStringLiteral("abc\n") + report + u'\n' + report;
}

void TForm1Test::reportStartsBelowTypedText() {
  QFETCH(QStringList, typedLines);
  QFETCH(int, runs);
  QFETCH(QString, expected);

  memo()->setFocus(Qt::MouseFocusReason);
  for (qsizetype i = 0; i < typedLines.size(); ++i) {
    if (i > 0) QTest::keyClick(memo(), Qt::Key_Return);
    QTest::keyClicks(memo(), typedLines[i]);
  }
  for (int run = 0; run < runs; ++run) QVERIFY(runToEnd());
  QCOMPARE(memo()->toPlainText(), expected);
}

void TForm1Test::errorEndsTheRunWithABox_data() {
  QTest::addColumn<QString>("startText");
  QTest::addColumn<QString>("endText");
  QTest::addColumn<QString>("boxText");

  QTest::newRow("start not a number")
      << QStringLiteral("abc") << QStringLiteral("100")
      << QStringLiteral("'abc' is not a valid floating point value.");
  QTest::newRow("end not a number, blanks kept")
      << QStringLiteral("1") << QStringLiteral(" 1 2 ")
      << QStringLiteral("' 1 2 ' is not a valid floating point value.");
  QTest::newRow("negative Q in a check mode")
      << QStringLiteral("-1") << QStringLiteral("5")
      << QStringLiteral("Invalid floating point operation.");
  QTest::newRow("markup shown as typed")
      << QStringLiteral("<b>1</b>") << QStringLiteral("2")
      << QStringLiteral("'<b>1</b>' is not a valid floating point value.");
  QTest::newRow("control characters escaped")
      << QStringLiteral("1\x1b[2J\u009b") << QStringLiteral("2")
      << QStringLiteral("'1\\x1b[2J\\u009b' is not a valid floating point value.");

  // 240 digits: short enough to be shown whole, far too wide for one line of the box.
  const QString digits(240, u'9');
  QTest::newRow("long number out of range")
      << digits << QStringLiteral("2") << u'\'' + digits + QStringLiteral("' is out of range.");

  // 3000 characters, the letter at fault in the middle, a control character near the end: the
  // box shows both ends, the fault and the escape, with "…" where text was left out.
  QString longText(3000, u'1');
  longText[1700] = u'x';
  longText[2990] = QChar(0x1b);
  QTest::newRow("long text shortened around the fault")
      << longText << QStringLiteral("2")
      << u'\'' + QString(90, u'1') + u'…' + QString(25, u'1') + u'x' + QString(25, u'1') + u'…' +
             QString(80, u'1') + QStringLiteral("\\x1b") + QString(9, u'1') +
             QStringLiteral("' is not a valid floating point value.");
}

void TForm1Test::errorEndsTheRunWithABox() {
  QFETCH(QString, startText);
  QFETCH(QString, endText);
  QFETCH(QString, boxText);

  control<QLineEdit>(QStringLiteral("Edit1"))->setText(startText);
  control<QLineEdit>(QStringLiteral("Edit2"))->setText(endText);
  QVERIFY(runToEnd());

  const QList<SeenBox> boxes = watch_->takeSeen();
  QCOMPARE(boxes.size(), 1);
  QCOMPARE(boxes[0].title, QStringLiteral("Primes"));
  QCOMPARE(boxes[0].icon, QMessageBox::Critical);
  // Long texts get invisible break opportunities; the characters are the message's.
  QCOMPARE(QString(boxes[0].text).remove(QChar(0x200B)), boxText);
  QCOMPARE(boxes[0].textFormat, Qt::PlainText);
  QVERIFY(boxes[0].textFits);
  QCOMPARE(boxes[0].standardButtons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(boxes[0].buttonCount, 1);
  // The header written before the error stays, without a summary.
  QCOMPARE(memo()->toPlainText(), withLineEnds(kHeader));

  // Afterwards the window works as before.
  QVERIFY(button("Button1")->isEnabled());
  control<QLineEdit>(QStringLiteral("Edit1"))->setText(QStringLiteral("1"));
  control<QLineEdit>(QStringLiteral("Edit2"))->setText(QStringLiteral("100"));
  QVERIFY(runToEnd());
  QCOMPARE(memo()->toPlainText(), withLineEnds(kHeader + kDefaultReport));
}

void TForm1Test::keysClickOnlyTheFocusedButton() {
  auto* edit = control<QLineEdit>(QStringLiteral("Edit1"));
  // No default button: Enter in an edit box starts nothing; no cancel button: Esc ends nothing.
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClick(edit, Qt::Key_Escape);
  QCOMPARE(memo()->toPlainText(), QString());
  QVERIFY(form_->isVisible());

  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
    button("Button1")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button("Button1"), key);
    QVERIFY(QTest::qWaitFor([this] { return !form_->runInProgress(); }, 20000));
  }
  QCOMPARE(memo()->toPlainText(), withLineEnds(kDefaultReport + kDefaultReport));
  button("Button3")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(button("Button3"), Qt::Key_Return);
  QCOMPARE(memo()->toPlainText(), QString());
}

// Enter and Space while a run started from the keyboard lasts, through the window system to
// whatever has the focus and straight at the disabled button: the run ends once, with one
// protocol, and no second run follows.
void TForm1Test::keysDuringARunStartNoOther() {
  control<QCheckBox>(QStringLiteral("CheckBox2"))->setChecked(true);
  control<QLineEdit>(QStringLiteral("Edit1"))->setText(QStringLiteral("0"));
  control<QLineEdit>(QStringLiteral("Edit2"))->setText(QStringLiteral("300000"));
  button("Button1")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(button("Button1"), Qt::Key_Return);
  QVERIFY(form_->runInProgress());
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
    QTest::keyClick(form_->windowHandle(), key);
    QTest::keyClick(button("Button1"), key);
    QTest::keyPress(form_->windowHandle(), key);
  }
  QVERIFY(QTest::qWaitFor([this] { return !form_->runInProgress(); }, 120000));
  // The last key comes up after the run, on the button that has the focus again.
  QTest::keyRelease(form_->windowHandle(), Qt::Key_Space);
  QTest::qWait(300);
  QVERIFY(!form_->runInProgress());
  const QStringList lines = memo()->toPlainText().split(u'\n');
  QCOMPARE(lines.count(kHeaderRule), 1);
  QCOMPARE(lines.size(), 3 + 300001 + 3 + 1);
}

void TForm1Test::longRunLocksTheInputsAndStopsQuietly() {
  control<QCheckBox>(QStringLiteral("CheckBox2"))->setChecked(true);
  control<QLineEdit>(QStringLiteral("Edit2"))->setText(QStringLiteral("1000000000000"));
  QTest::mouseClick(button("Button1"), Qt::LeftButton);
  QVERIFY(form_->runInProgress());
  QTRY_VERIFY_WITH_TIMEOUT(button("StopButton")->isVisible(), kHangLimitMs);

  QVERIFY(control<QProgressBar>(QStringLiteral("RunProgress"))->isVisible());
  for (const char* name :
       {"Edit1", "Edit2", "CheckBox1", "CheckBox2", "CheckBox3", "RadioButton1", "RadioButton2",
        "RadioButton3", "RadioButton4", "RadioButton5", "RadioButton6", "Button1", "Button3"}) {
    QVERIFY2(!control<QWidget>(QLatin1String(name))->isEnabled(), name);
  }
  QVERIFY(button("Button2")->isEnabled());
  QVERIFY(memo()->isEnabled());
  QVERIFY(memo()->isReadOnly());
  // Both stop controls lie inside the window.
  const QRect client = form_->rect();
  for (const char* name : {"RunProgress", "StopButton"}) {
    auto* widget = control<QWidget>(QLatin1String(name));
    QVERIFY(client.contains(QRect(widget->mapTo(form_.get(), QPoint(0, 0)), widget->size())));
  }
  QTRY_VERIFY_WITH_TIMEOUT(memo()->document()->blockCount() > 1000, kHangLimitMs);

  QTest::mouseClick(button("StopButton"), Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([this] { return !form_->runInProgress(); }, kHangLimitMs));

  // The lines stay, in order and whole, with no summary after them; the last line says how
  // many numbers they cover, of how many.
  const QStringList lines = memo()->toPlainText().split(u'\n');
  QVERIFY(lines.size() > 1000);
  QCOMPARE(lines.mid(0, 3), kHeader);
  QCOMPARE(lines.last(), QString());
  const qsizetype numberLines = lines.size() - 5;  // the header, the stop line, the empty end
  for (qsizetype i = 3; i < 3 + numberLines; ++i) {
    QVERIFY2(lines[i].startsWith(numberLineStart(i - 2)), qPrintable(lines[i]));
  }
  QCOMPARE(
      lines[lines.size() - 2],
      QStringLiteral("Расчет остановлен: обработано чисел - %1 из 1000000000000").arg(numberLines));
  QVERIFY(!button("StopButton")->isVisible());
  QVERIFY(!control<QProgressBar>(QStringLiteral("RunProgress"))->isVisible());
  QVERIFY(button("Button1")->isEnabled());
  QVERIFY(control<QLineEdit>(QStringLiteral("Edit2"))->isEnabled());
  QVERIFY(!memo()->isReadOnly());
}

// A summary-only run over every X up to 10^17 is counted at its ends, minutes of work: the bar
// follows the count, and "Стоп" ends it with the stop line (no number is settled before the end).
void TForm1Test::longCountShowsItsProgressAndStops() {
  control<QLineEdit>(QStringLiteral("Edit2"))->setText(QStringLiteral("1E17"));
  QTest::mouseClick(button("Button1"), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(button("StopButton")->isVisible(), kHangLimitMs);
  auto* bar = control<QProgressBar>(QStringLiteral("RunProgress"));
  QTRY_VERIFY_WITH_TIMEOUT(bar->value() > bar->minimum(), 20000);

  QTest::mouseClick(button("StopButton"), Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([this] { return !form_->runInProgress(); }, kHangLimitMs));
  const QStringList lines = memo()->toPlainText().split(u'\n');
  QCOMPARE(lines.mid(0, 3), kHeader);
  QCOMPARE(
      lines.mid(3),
      QStringList({QStringLiteral("Расчет остановлен: обработано чисел - 0 из 100000000000000000"),
                   QString()}));
}

void TForm1Test::reportAreaLimitEndsTheRun_data() {
  QTest::addColumn<int>("limit");
  QTest::addColumn<bool>("defaultRunFirst");
  QTest::addColumn<int>("linesKept");
  QTest::addColumn<bool>("boxShown");

  // A detailed run over X = 1 … 100 writes 3 + 100 + 3 lines.
  QTest::newRow("passes the limit") << 50 << false << 50 << true;
  QTest::newRow("earlier lines count") << 10 << true << 10 << true;
  QTest::newRow("exactly at the limit") << 106 << false << 106 << false;
}

void TForm1Test::reportAreaLimitEndsTheRun() {
  QFETCH(int, limit);
  QFETCH(bool, defaultRunFirst);
  QFETCH(int, linesKept);
  QFETCH(bool, boxShown);

  form_->setReportLineLimit(static_cast<std::uint64_t>(limit));
  if (defaultRunFirst) QVERIFY(runToEnd());
  control<QCheckBox>(QStringLiteral("CheckBox2"))->setChecked(true);
  QVERIFY(runToEnd());

  const QStringList lines = memo()->toPlainText().split(u'\n');
  // A cut run ends with a line that says so, past the limit.
  QCOMPARE(lines.size(), linesKept + (boxShown ? 2 : 1));
  QCOMPARE(lines.last(), QString());
  if (boxShown) {
    QCOMPARE(lines[linesKept],
             QStringLiteral("Расчет прерван: достигнут предел окна отчета (строк: %1)").arg(limit));
  }
  const qsizetype runStart = defaultRunFirst ? kDefaultReport.size() : 0;
  QCOMPARE(lines.mid(runStart, 3), kHeader);
  for (qsizetype i = runStart + 3; i < std::min<qsizetype>(linesKept, runStart + 103); ++i) {
    QVERIFY2(lines[i].startsWith(numberLineStart(i - runStart - 2)), qPrintable(lines[i]));
  }

  const QList<SeenBox> boxes = watch_->takeSeen();
  QCOMPARE(boxes.size(), boxShown ? 1 : 0);
  if (boxShown) {
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[0].text, QStringLiteral("Достигнут предел окна отчета (строк: %1), расчет "
                                           "прерван. Без предела отчет выводит primecheck-cli.")
                                .arg(limit));
  } else {
    QCOMPARE(lines[linesKept - 3], QStringLiteral("Похожих на простые числа из выборки - 45"));
  }
}

void TForm1Test::residueComesFromTheCheckedButton_data() {
  QTest::addColumn<QString>("radio");
  QTest::addColumn<int>("residue");
  QTest::newRow("RadioButton6") << QStringLiteral("RadioButton6") << 1;
  QTest::newRow("RadioButton1") << QStringLiteral("RadioButton1") << 5;
  QTest::newRow("RadioButton2") << QStringLiteral("RadioButton2") << 7;
  QTest::newRow("RadioButton3") << QStringLiteral("RadioButton3") << 11;
  QTest::newRow("RadioButton4") << QStringLiteral("RadioButton4") << 13;
  QTest::newRow("RadioButton5") << QStringLiteral("RadioButton5") << 17;
}

void TForm1Test::residueComesFromTheCheckedButton() {
  QFETCH(QString, radio);
  QFETCH(int, residue);
  control<QRadioButton>(radio)->click();
  // X = 0 alone: the one series line is A itself.
  control<QLineEdit>(QStringLiteral("Edit1"))->setText(QStringLiteral("0"));
  control<QLineEdit>(QStringLiteral("Edit2"))->setText(QStringLiteral("0"));
  control<QCheckBox>(QStringLiteral("CheckBox3"))->setChecked(true);
  QVERIFY(runToEnd());
  QCOMPARE(memo()->toPlainText(),
           withLineEnds(kHeader + QStringList{QStringLiteral("Число - %1").arg(residue)}));
}

void TForm1Test::seriesOnlyTakesBoundsThatAreNotWhole() {
  control<QLineEdit>(QStringLiteral("Edit1"))->setText(QStringLiteral("0.5"));
  control<QLineEdit>(QStringLiteral("Edit2"))->setText(QStringLiteral("2"));
  control<QCheckBox>(QStringLiteral("CheckBox3"))->setChecked(true);
  QVERIFY(runToEnd());
  QCOMPARE(
      memo()->toPlainText(),
      withLineEnds(kHeader + QStringList{QStringLiteral("Число - 10"), QStringLiteral("Число - 28"),
                                         QStringLiteral("Число - 46")}));
}

void TForm1Test::areaFollowsTheNewestLine() {
  control<QCheckBox>(QStringLiteral("CheckBox2"))->setChecked(true);
  control<QLineEdit>(QStringLiteral("Edit2"))->setText(QStringLiteral("3000"));
  QVERIFY(runToEnd());
  const QScrollBar* bar = memo()->verticalScrollBar();
  QVERIFY(bar->maximum() > 0);
  QCOMPARE(bar->value(), bar->maximum());
}

void TForm1Test::localeChangeRereadsTheDecimalSeparator() {
  control<QLineEdit>(QStringLiteral("Edit1"))->setText(QStringLiteral("0"));
  control<QLineEdit>(QStringLiteral("Edit2"))->setText(QStringLiteral("10"));

  form_->setLocale(QLocale(QLocale::German, QLocale::Germany));  // announces a locale change
  QCOMPARE(form_->decimalSeparator(), ',');
  QVERIFY(runToEnd());
  QVERIFY(memo()->toPlainText().endsWith(QStringLiteral("Исключений - 27,2727272727273 % \n")));

  form_->setLocale(QLocale::c());
  QCOMPARE(form_->decimalSeparator(), '.');
  QVERIFY(runToEnd());
  QVERIFY(memo()->toPlainText().endsWith(QStringLiteral("Исключений - 27.2727272727273 % \n")));
}

void TForm1Test::smallWindowScrollsAndNothingMoves() {
  auto* scrollBox = control<QScrollArea>(QStringLiteral("ScrollBox"));
  QVERIFY(!scrollBox->horizontalScrollBar()->isVisible());
  QVERIFY(!scrollBox->verticalScrollBar()->isVisible());

  form_->resize(400, 300);
  QTRY_VERIFY(scrollBox->horizontalScrollBar()->isVisible());
  QVERIFY(scrollBox->verticalScrollBar()->isVisible());

  form_->resize(1200, 900);
  QTRY_VERIFY(!scrollBox->horizontalScrollBar()->isVisible());
  QVERIFY(!scrollBox->verticalScrollBar()->isVisible());
  QCOMPARE(button("Button2")->mapTo(form_.get(), QPoint(0, 0)), QPoint(584, 360));
  QCOMPARE(button("Button2")->size(), QSize(209, 73));
  QCOMPARE(memo()->size(), QSize(369, 321));
}

void TForm1Test::reportMenuIsRussianAndOffersTheSave() {
  QMenu* menu = openReportMenu();
  QVERIFY(menu);
  QStringList texts;
  for (const QAction* action : menu->actions()) {
    // Qt's items carry their shortcut's text after a tab.
    if (!action->isSeparator()) texts << action->text().section(u'\t', 0, 0).remove(u'&');
  }
  // Qt's own items in Qt's Russian, then the save with its shortcut.
  for (const char* text : {"Отменить действие", "Повторить действие", "Вырезать", "Копировать",
                           "Вставить", "Удалить", "Выделить всё", "Сохранить протокол…"}) {
    QVERIFY2(texts.contains(QString::fromUtf8(text)), qPrintable(texts.join(u'|')));
  }
  QCOMPARE(texts.last(), QStringLiteral("Сохранить протокол…"));
  QAction* saveAction = menu->actions().last();
  QCOMPARE(saveAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));

  // Chosen, it asks where to save; the dialog is cancelled and nothing else happens.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(saveAction).center());
  const QList<SeenBox> seen = waitForBoxes();
  QCOMPARE(seen.size(), 1);
  QCOMPARE(seen[0].title, QStringLiteral("Сохранить протокол"));
  QVERIFY(!form_->reportSaveInProgress());
  QCOMPARE(memo()->toPlainText(), QString());
}

void TForm1Test::ctrlSAsksWhereToSave() {
  // Wherever the focus is, Memo1 included, which takes most other keys.
  for (QWidget* focus :
       {static_cast<QWidget*>(memo()), control<QWidget>(QStringLiteral("Edit1"))}) {
    // The offscreen platform gives the window back no activation when a dialog closes.
    QApplication::setActiveWindow(form_.get());
    focus->setFocus(Qt::OtherFocusReason);
    QTest::keySequence(focus, QKeySequence(Qt::CTRL | Qt::Key_S));
    const QList<SeenBox> seen = waitForBoxes();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, QStringLiteral("Сохранить протокол"));
  }
}

void TForm1Test::dialogsChoiceSetsFileAndEncoding_data() {
  QTest::addColumn<int>("filterIndex");
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QByteArray>("expected");
  // In code page 1251 Ч is D7, и E8, с F1, л EB, о EE.
  QTest::newRow("UTF-8, the first filter")
      << 0 << QStringLiteral("протокол.txt") << QStringLiteral("Число - 19").toUtf8();
  QTest::newRow("Windows-1251, the second")
      << 1 << QStringLiteral("протокол.txt") << QByteArray("\xD7\xE8\xF1\xEB\xEE - 19");
  // Typed text outside a run's protocol is no record: the table has its header alone.
  QTest::newRow("CSV, the third") << 2 << QStringLiteral("протокол.csv")
                                  << QByteArray("x,q,verdict,divisor,cofactor,factors\n");
}

// The user's choices in the dialog: the name typed without an extension gets ".txt" (".csv" for
// the table), and the filter chosen sets the encoding.
void TForm1Test::dialogsChoiceSetsFileAndEncoding() {
  QFETCH(int, filterIndex);
  QFETCH(QString, fileName);
  QFETCH(QByteArray, expected);
  memo()->insertPlainText(QStringLiteral("Число - 19"));
  QTemporaryDir folder;

  // This test answers the dialog itself, in place of the watch that would cancel it.
  watch_.reset();
  QTimer answer;
  QStringList filters;
  connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    filters = dialog->nameFilters();
    dialog->selectNameFilter(filters.value(filterIndex));
    dialog->selectFile(folder.filePath(QStringLiteral("протокол")));
    // As the user would: the dialog's own save button.
    QAbstractButton* saveButton =
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
    if (saveButton) saveButton->click();
  });
  answer.start(10);
  QSignalSpy finished(form_.get(), &TForm1::reportSaveFinished);
  memo()->setFocus(Qt::OtherFocusReason);
  QTest::keySequence(memo(), QKeySequence(Qt::CTRL | Qt::Key_S));
  const bool saved = finished.wait(10000);
  answer.stop();
  watch_ = std::make_unique<ModalBoxWatch>();

  QVERIFY(saved);
  QCOMPARE(filters, QStringList({QStringLiteral("Текст в UTF-8 (*.txt)"),
                                 QStringLiteral("Текст в кодировке Windows-1251 (*.txt)"),
                                 QStringLiteral("Таблица CSV: числа и итоги (*.csv)")}));
  QFile file(folder.filePath(fileName));
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.readAll(), expected);
}

void TForm1Test::savedFileReadsBackAsTheArea_data() {
  QTest::addColumn<app::ReportEncoding>("encoding");
  QTest::addColumn<QByteArray>("codecName");
  QTest::newRow("UTF-8") << app::ReportEncoding::Utf8 << QByteArray("UTF-8");
  QTest::newRow("CP1251") << app::ReportEncoding::Cp1251 << QByteArray("windows-1251");
}

void TForm1Test::savedFileReadsBackAsTheArea() {
  QFETCH(app::ReportEncoding, encoding);
  QFETCH(QByteArray, codecName);

  // A detailed factor run, and a typed last line without a line end with letters beyond А–я.
  control<QCheckBox>(QStringLiteral("CheckBox1"))->setChecked(true);
  control<QCheckBox>(QStringLiteral("CheckBox2"))->setChecked(true);
  QVERIFY(runToEnd());
  memo()->moveCursor(QTextCursor::End);
  memo()->insertPlainText(QStringLiteral("Ёлка № 5 «ёж» — конец"));
  const QString shown = memo()->toPlainText();
  QVERIFY(shown.count(u'\n') > 100);

  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("протокол.txt"));
  QVERIFY(save(path, encoding));
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  QStringDecoder decoder(codecName.constData());
  QVERIFY(decoder.isValid());
  const QString readBack = decoder(bytes);
  QVERIFY(!decoder.hasError());
  QCOMPARE(readBack, shown);
  // One byte for each letter in code page 1251; no byte order mark in either.
  if (encoding == app::ReportEncoding::Cp1251) QCOMPARE(bytes.size(), shown.size());
  QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
  QCOMPARE(memo()->toPlainText(), shown);
}

void TForm1Test::csvSaveHoldsTheProtocolsVerdicts_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<QString>("end");
  QTest::addColumn<QString>("residueButton");
  QTest::addColumn<bool>("factorMode");
  QTest::newRow("plain") << QStringLiteral("1") << QStringLiteral("300")
                         << QStringLiteral("RadioButton6") << false;
  QTest::newRow("factors") << QStringLiteral("1") << QStringLiteral("300")
                           << QStringLiteral("RadioButton2") << true;
  // A = 13: Q from 2^64 − 1263 to past 2^64.
  QTest::newRow("across 2^64, plain")
      << QStringLiteral("1024819115206086130") << QStringLiteral("1024819115206086219")
      << QStringLiteral("RadioButton4") << false;
  QTest::newRow("across 2^64, factors")
      << QStringLiteral("1024819115206086170") << QStringLiteral("1024819115206086219")
      << QStringLiteral("RadioButton4") << true;
}

// The CSV save: one row a number line of the area with its Q, verdict and divisor or factors, and
// the summary row with the protocol's figures.
void TForm1Test::csvSaveHoldsTheProtocolsVerdicts() {
  QFETCH(QString, start);
  QFETCH(QString, end);
  QFETCH(QString, residueButton);
  QFETCH(bool, factorMode);
  control<QLineEdit>(QStringLiteral("Edit1"))->setText(start);
  control<QLineEdit>(QStringLiteral("Edit2"))->setText(end);
  control<QRadioButton>(residueButton)->setChecked(true);
  control<QCheckBox>(QStringLiteral("CheckBox1"))->setChecked(factorMode);
  control<QCheckBox>(QStringLiteral("CheckBox2"))->setChecked(true);
  QVERIFY(runToEnd(120000));
  QStringList lines = memo()->toPlainText().split(u'\n');
  lines.removeLast();  // after the last line end

  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("протокол.csv"));
  QVERIFY(save(path, app::ReportEncoding::Csv));
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QStringList rows = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  QCOMPARE(rows.front(), QStringLiteral("x,q,verdict,divisor,cofactor,factors"));
  const qsizetype numbers = lines.size() - 6;
  QCOMPARE(rows.size(), 1 + numbers + 1);

  const QRegularExpression numberLine(QStringLiteral(
      "^Число (\\d+)( - простое ?| - составное с делителями - (\\d+) и (\\d+)| имеет простые "
      "делители: (.*))$"));
  const qlonglong firstX = start.toLongLong();
  for (qsizetype i = 0; i < numbers; ++i) {
    const QRegularExpressionMatch line = numberLine.match(lines[3 + i]);
    QVERIFY2(line.hasMatch(), qPrintable(lines[3 + i]));
    const QStringList fields = rows[1 + i].split(u',');
    QCOMPARE(fields.size(), 6);
    QCOMPARE(fields[0], QString::number(firstX + i));
    QCOMPARE(fields[1], line.captured(1));
    const bool prime = line.captured(2).contains(QStringLiteral("простое"));
    QCOMPARE(fields[2], prime ? QStringLiteral("prime") : QStringLiteral("composite"));
    QCOMPARE(fields[3], line.captured(3));
    QCOMPARE(fields[4], line.captured(4));
    // The factors, p^k spelt out, are the line's factors in some order.
    QStringList spelt;
    for (const QString& power : fields[5].split(u'*', Qt::SkipEmptyParts)) {
      const QStringList parts = power.split(u'^');
      for (int k = 0; k < (parts.size() > 1 ? parts[1].toInt() : 1); ++k) spelt << parts[0];
    }
    QStringList listed = line.captured(5).split(u' ', Qt::SkipEmptyParts);
    spelt.sort();
    listed.sort();
    QCOMPARE(spelt, listed);
  }
  const QString primeLike = lines[lines.size() - 3].section(QStringLiteral(" - "), 1);
  const QString failed = lines[lines.size() - 2].section(QStringLiteral(" - "), 1);
  QCOMPARE(rows.back(),
           QStringLiteral(",,summary,,,numbers=%1;handled=%1;prime=%2;composite=%3;"
                          "composite_percent=%4")
               .arg(numbers)
               .arg(primeLike, failed,
                    lines.back().section(QStringLiteral(" - "), 1).chopped(3).replace(u',', u'.')));
}

void TForm1Test::failedSaveShowsABoxAndKeepsEverything_data() {
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<app::ReportEncoding>("encoding");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("reason");

  QTest::newRow("folder missing") << QStringLiteral("нет такой папки/протокол.txt")
                                  << app::ReportEncoding::Utf8 << QStringLiteral("текст")
                                  << QString();
  QTest::newRow("a character code page 1251 lacks")
      << QStringLiteral("old.txt") << app::ReportEncoding::Cp1251
      << QStringLiteral("Число\nДва ✓ три")
      << QStringLiteral(
             ": знака «✓» (U+2713) в строке 2 нет в кодировке Windows-1251. Протокол "
             "можно сохранить в UTF-8.");
  QTest::newRow("outside the BMP")
      << QStringLiteral("old.txt") << app::ReportEncoding::Cp1251 << QStringLiteral("Смайл 😀")
      << QStringLiteral(
             ": знака «😀» (U+1F600) в строке 1 нет в кодировке Windows-1251. "
             "Протокол можно сохранить в UTF-8.");
}

void TForm1Test::failedSaveShowsABoxAndKeepsEverything() {
  QFETCH(QString, fileName);
  QFETCH(app::ReportEncoding, encoding);
  QFETCH(QString, typed);
  QFETCH(QString, reason);

  QTemporaryDir folder;
  const QString path = folder.filePath(fileName);
  // A file of that name, where the folder exists, keeps its contents.
  QFile old(path);
  const bool oldFileMade = old.open(QIODevice::WriteOnly) && old.write("old") == 3;
  old.close();
  memo()->setFocus(Qt::OtherFocusReason);
  memo()->insertPlainText(typed);
  memo()->moveCursor(QTextCursor::Start);
  memo()->moveCursor(QTextCursor::NextWord, QTextCursor::KeepAnchor);
  const QTextCursor cursorBefore = memo()->textCursor();

  QVERIFY(!save(path, encoding));
  const QList<SeenBox> boxes = watch_->takeSeen();
  QCOMPARE(boxes.size(), 1);
  QCOMPARE(boxes[0].title, QStringLiteral("Primes"));
  QCOMPARE(boxes[0].icon, QMessageBox::Critical);
  const QString text = QString(boxes[0].text).remove(QChar(0x200B));
  const QString start = QStringLiteral("Не удалось сохранить протокол в файл ") + path;
  QVERIFY2(text.startsWith(start) && text.size() > start.size() + 3, qPrintable(text));
  if (!reason.isEmpty()) QCOMPARE(text.mid(start.size()), reason);

  QCOMPARE(memo()->toPlainText(), typed);
  QCOMPARE(memo()->textCursor(), cursorBefore);
  QCOMPARE(memo()->document()->isUndoAvailable(), true);
  if (oldFileMade) {
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
  } else {
    QVERIFY(!QFile::exists(path));
  }
  QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), oldFileMade ? 1 : 0);
}

// The summary of X from 10^15 on over 10^11 numbers is counted for many seconds, with steady
// progress: the bar shows the share done and the time left, as the command line's line does.
void TForm1Test::longRunShowsTheTimeLeft() {
  control<QLineEdit>(QStringLiteral("Edit1"))->setText(QStringLiteral("1E15"));
  control<QLineEdit>(QStringLiteral("Edit2"))->setText(QStringLiteral("1.0001E15"));
  QTest::mouseClick(button("Button1"), Qt::LeftButton);
  auto* bar = control<QProgressBar>(QStringLiteral("RunProgress"));
  QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), kHangLimitMs);
  const QRegularExpression timeLeft(
      QStringLiteral("^\\d{1,2} %, осталось около \\d+ (с|мин \\d\\d с|ч \\d\\d мин)$"));
  QTRY_VERIFY2_WITH_TIMEOUT(timeLeft.match(bar->text()).hasMatch(), qPrintable(bar->text()), 20000);
  QVERIFY(bar->isTextVisible());
  // The whole text fits the bar.
  QVERIFY(bar->fontMetrics().horizontalAdvance(bar->text()) < bar->width() - 8);

  QTest::mouseClick(button("StopButton"), Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([this] { return !form_->runInProgress(); }, kHangLimitMs));
}

// A number past 2^64 that takes PARI half a minute to factor (two primes of 35 digits): the bar
// names it after a few seconds, in place of the time left, and the text fits the bar.
void TForm1Test::slowNumberShowsOnTheBar() {
  const QString hardX =
      QStringLiteral("148542840190420345848905470114064099181264304567462332095238451328507");
  control<QLineEdit>(QStringLiteral("Edit1"))->setText(hardX);
  control<QLineEdit>(QStringLiteral("Edit2"))->setText(hardX);
  control<QRadioButton>(QStringLiteral("RadioButton4"))->setChecked(true);  // A = 13
  control<QCheckBox>(QStringLiteral("CheckBox1"))->setChecked(true);
  control<QCheckBox>(QStringLiteral("CheckBox2"))->setChecked(true);
  QTest::mouseClick(button("Button1"), Qt::LeftButton);
  auto* bar = control<QProgressBar>(QStringLiteral("RunProgress"));
  const QRegularExpression named(
      QStringLiteral("^0 %; Q = 26737711…23913139 \\(70 цифр\\), \\d+ с$"));
  QTRY_VERIFY2_WITH_TIMEOUT(named.match(bar->text()).hasMatch(), qPrintable(bar->text()), 20000);
  QVERIFY(bar->fontMetrics().horizontalAdvance(bar->text()) < bar->width() - 8);
  QTest::mouseClick(button("StopButton"), Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([this] { return !form_->runInProgress(); }, kHangLimitMs));
}

QTEST_MAIN(TForm1Test)
#include "tform1_test.moc"
