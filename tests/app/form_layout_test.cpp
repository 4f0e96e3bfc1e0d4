// tform1.ui, the Qt window's layout, held to the layout table both windows share: every control
// of the table and no other, with its class, place, size, caption, check and visibility, the tab
// order, and the window's title, outer rectangle and controls' extent.
#include "desktop/form_layout.hpp"

#include <QFile>
#include <QHash>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// One <widget> of the .ui file as far as the table speaks of it.
struct UiWidget {
  QString className;
  QRect geometry;
  QString text;
  bool checked = false;
  bool visible = true;
  QSize minimumSize;
  QString windowTitle;
};

struct UiForm {
  QHash<QString, UiWidget> widgets;
  QStringList clientAreaChildren;  // the names of ClientArea's widgets, in the file's order
  QStringList tabStops;
};

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Reads <property name="..."> of the widget on top of the stack.
void readProperty(QXmlStreamReader& xml, UiWidget& widget) {
  const QString name = xml.attributes().value(QLatin1String("name")).toString();
  QHash<QString, int> rect;  // x, y, width, height
  QString value;
  while (!(xml.isEndElement() && xml.name() == u"property") && !xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    const QString element = xml.name().toString();
    if (element == u"rect" || element == u"size") continue;
    if (element == u"x" || element == u"y" || element == u"width" || element == u"height") {
      rect[element] = xml.readElementText().toInt();
    } else if (element == u"string" || element == u"bool" || element == u"number" ||
               element == u"enum") {
      value = xml.readElementText();
    }
  }
  if (name == u"geometry") {
    widget.geometry =
        QRect(rect.value(QStringLiteral("x")), rect.value(QStringLiteral("y")),
              rect.value(QStringLiteral("width")), rect.value(QStringLiteral("height")));
  } else if (name == u"minimumSize") {
    widget.minimumSize =
        QSize(rect.value(QStringLiteral("width")), rect.value(QStringLiteral("height")));
  } else if (name == u"text") {
    widget.text = value;
  } else if (name == u"checked") {
    widget.checked = value == u"true";
  } else if (name == u"visible") {
    widget.visible = value == u"true";
  } else if (name == u"windowTitle") {
    widget.windowTitle = value;
  }
}

UiForm readUi(const QString& path) {
  UiForm form;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return form;
  QXmlStreamReader xml(&file);
  QStringList stack;  // the names of the widgets the reader is in
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == u"widget") {
      const QString name = xml.attributes().value(QLatin1String("name")).toString();
      if (!stack.isEmpty() && stack.back() == u"ClientArea") form.clientAreaChildren << name;
      form.widgets[name].className = xml.attributes().value(QLatin1String("class")).toString();
      stack << name;
    } else if (xml.isEndElement() && xml.name() == u"widget") {
      stack.removeLast();
    } else if (xml.isStartElement() && xml.name() == u"property" && !stack.isEmpty()) {
      readProperty(xml, form.widgets[stack.back()]);
    } else if (xml.isStartElement() && xml.name() == u"tabstop") {
      form.tabStops << xml.readElementText();
    }
  }
  return form;
}

QString qtClassOf(desktop::ControlKind kind) {
  switch (kind) {
    case desktop::ControlKind::Label:
      return QStringLiteral("QLabel");
    case desktop::ControlKind::Edit:
      return QStringLiteral("QLineEdit");
    case desktop::ControlKind::CheckBox:
      return QStringLiteral("QCheckBox");
    case desktop::ControlKind::RadioButton:
      return QStringLiteral("QRadioButton");
    case desktop::ControlKind::PushButton:
      return QStringLiteral("QPushButton");
    case desktop::ControlKind::ReportArea:
      return QStringLiteral("QPlainTextEdit");
    case desktop::ControlKind::ProgressBar:
      return QStringLiteral("QProgressBar");
  }
  return {};
}

}  // namespace

class FormLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void uiFileFollowsTheLayoutTable();
};

void FormLayoutTest::uiFileFollowsTheLayoutTable() {
  const UiForm ui = readUi(QStringLiteral(PRIMECHECK_FORM_UI));
  QVERIFY2(!ui.widgets.isEmpty(), PRIMECHECK_FORM_UI);

  const UiWidget& form = ui.widgets[QStringLiteral("Form1")];
  QCOMPARE(form.windowTitle, fromUtf8(desktop::kFormTitle));
  QCOMPARE(form.geometry,
           QRect(desktop::kFormX, desktop::kFormY, desktop::kFormWidth, desktop::kFormHeight));
  QCOMPARE(ui.widgets[QStringLiteral("ClientArea")].minimumSize,
           QSize(desktop::kControlsWidth, desktop::kControlsHeight));

  QStringList tableNames;
  QStringList tableTabStops;
  for (const desktop::ControlLayout& row : desktop::kFormLayout) {
    const QString name = fromUtf8(row.name);
    tableNames << name;
    if (row.kind != desktop::ControlKind::Label && row.kind != desktop::ControlKind::ProgressBar) {
      tableTabStops << name;
    }
    QVERIFY2(ui.widgets.contains(name), qPrintable(name));
    const UiWidget& widget = ui.widgets[name];
    QCOMPARE(widget.className, qtClassOf(row.kind));
    QCOMPARE(widget.geometry, QRect(row.x, row.y, row.width, row.height));
    // The report area and the progress bar have no caption of their own.
    QCOMPARE(widget.text, fromUtf8(row.caption));
    QCOMPARE(widget.checked, row.checked);
    QCOMPARE(widget.visible, row.shownAtStart);
  }
  QStringList uiNames = ui.clientAreaChildren;
  uiNames.sort();
  tableNames.sort();
  QCOMPARE(uiNames, tableNames);
  QCOMPARE(ui.tabStops, tableTabStops);
}

QTEST_APPLESS_MAIN(FormLayoutTest)
#include "form_layout_test.moc"
