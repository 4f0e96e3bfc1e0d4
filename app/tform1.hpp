// The window keeps the names its layout gives (TForm1, Edit1, Button1Click, Memo1, ...); the
// residue buttons RadioButton6, RadioButton1 .. RadioButton5 stand for A = 1, 5, 7, 11, 13, 17.
//
// TForm1: the program's one window, Form1. Its layout (tform1.ui) holds the eighteen controls at
// their fixed places, plus a progress bar and a stop button that show below Memo1 while a run
// lasts. A run is a desktop::RunSession, which the window serves as its view: a timer on the
// window's thread ticks the session, which moves the run's lines into Memo1 in batches, so the
// window keeps answering and can stop the run. Memo1's menu and
// Ctrl+S save its text to a file, written on a pool thread from a copy taken on the window's
// thread. The race of the six classes opens in a window of its own from Memo1's menu or Ctrl+R, so
// that Form1's layout stays as it is.
#pragma once

#include <QAction>
#include <QButtonGroup>
#include <QFutureWatcher>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "desktop/form_layout.hpp"
#include "desktop/run_session.hpp"
#include "desktop/window_texts.hpp"
#include "report_file.hpp"

namespace Ui {
class TForm1;
}

namespace app {
class RaceWindow;
}  // namespace app

class TForm1 : public QWidget, private desktop::RunView {
  Q_OBJECT

 public:
  // The most lines Memo1 takes, the Win32 window's too. Appending keeps its pace at any size
  // (bench/window); at this limit the process stays near 300 MB and emptying the area takes
  // some 35 ms.
  static constexpr std::uint64_t kReportLineLimit = desktop::kReportLineLimit;

  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  bool runInProgress() const { return session_.running(); }
  char decimalSeparator() const { return decimalSeparator_; }
  // For tests and measurements: a smaller or larger limit than kReportLineLimit.
  void setReportLineLimit(std::uint64_t lines) { session_.setReportLineLimit(lines); }
  bool reportSaveInProgress() const { return saveWatcher_.isRunning(); }
  // Returns once a save under way has written its file or failed.
  void waitForReportSave() { saveWatcher_.waitForFinished(); }

 public slots:
  void Button1Click();     // РАССЧИТАТЬ: a calculation run into Memo1
  void Button2Click();     // ВЫХОД: ends the program at once, exit code 0
  void Button3Click();     // Очистить окно: empties Memo1, nothing else
  void StopButtonClick();  // Стоп: ends the running run quietly
  // Сохранить протокол… (Memo1's menu, Ctrl+S): asks for a file and its encoding, then saves.
  void saveReportAs();
  // Saves Memo1's text as it is now to path, off the window's thread; a failure shows a box.
  // Ignored while another save is under way.
  void saveReport(const QString& path, app::ReportEncoding encoding);
  // Гонка классов… (Memo1's menu, Ctrl+R): shows the race window, made on first use.
  void openRaceWindow();
  app::RaceWindow* raceWindow() const { return raceWindow_; }  // nullptr until first opened

 signals:
  void reportSaveFinished(bool saved);

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The run's view (desktop::RunView).
  void startTicks() override;
  void stopTicks() override;
  void moveFocusToReport() override;
  void restoreFocus() override;
  void setControlEnabled(desktop::FormControl control, bool enabled) override;
  void lockReport(bool locked) override;
  void showLines(std::u16string_view lines) override;
  void showProgress(int permille) override;
  void showProgressText(const std::string& text) override;
  void showStopControls(bool shown) override;
  void dropPressedKeys() override;
  void showErrorBox(const std::string& message) override;

  void showReportMenu(const QPoint& position);
  void finishReportSave();
  void keepCheckedRadioTabStop();
  void fitOuterSize();

  std::unique_ptr<Ui::TForm1> ui_;
  // The six residue buttons; each one's id is its residue A.
  QButtonGroup residueGroup_;
  // The layout's controls by desktop::FormControl.
  std::array<QWidget*, desktop::kFormControlCount> controls_{};
  QTimer tickTimer_;
  QAction saveReportAction_;
  QAction raceAction_;
  // A window of its own with Form1 as parent: it closes with Form1 and keeps no run alive.
  app::RaceWindow* raceWindow_ = nullptr;
  QFutureWatcher<QString> saveWatcher_;  // the save's outcome: empty, or why it failed
  QString saveFolder_;
  QPointer<QWidget> focusBeforeRun_;
  char decimalSeparator_ = '.';
  bool outerSizeFitted_ = false;
  desktop::RunSession session_{*this, u"\n"};  // last: a run still working ends before the rest
};
