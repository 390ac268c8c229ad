#include "ui/help/AboutBox1.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

namespace {

constexpr int ClientWidth = 339;
constexpr int ClientHeight = 182;
constexpr int IconSize = 32;
constexpr int BevelRight = 48 + 281;
constexpr int BevelPadding = 4;  // between the longest label and the bevel's edge

const QString RightsNotice = QStringLiteral("Copyright \u00A9 2005\u20132025 Trovask authors");

QFont LabelFont(bool bold) {
  QFont font(QStringLiteral("Tahoma"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  font.setBold(bold);
  return font;
}

// A magnifier over lines of text, for when the application has no icon.
QPixmap DrawnIcon() {
  QPixmap pixmap(IconSize, IconSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(QRectF(3, 2, 20, 26), 2, 2);
  painter.setPen(QPen(QColor(0x60, 0x70, 0x80), 1.5));
  for (int y = 8; y <= 22; y += 4) painter.drawLine(QPointF(7, y), QPointF(19, y));
  painter.setPen(QPen(QColor(0x1E, 0x5A, 0xA8), 3));
  painter.setBrush(QColor(0xCC, 0xE4, 0xFF, 0xA0));
  painter.drawEllipse(QPointF(18, 15), 7, 7);
  painter.drawLine(QPointF(23, 20), QPointF(29, 27));
  return pixmap;
}

QPixmap AboutPicture() {
  const QIcon icon = QApplication::windowIcon();
  return icon.isNull() ? DrawnIcon() : icon.pixmap(IconSize, IconSize);
}

}  // namespace

TAboutBox::TAboutBox(const QString& versionText, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About Trovask"));
  // A fixed dialog frame without title-bar buttons: OK or Escape closes it.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setAttribute(Qt::WA_QuitOnClose, false);  // only the main window keeps the program running
  setFont(LabelFont(false));
  setFixedSize(ClientWidth, ClientHeight);
  CreateControls();
  FormCreate(versionText);
  FitToLabels();
}

void TAboutBox::CreateControls() {
  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1->setGeometry(48, 8, 281, 137);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(AboutPicture());
  Image1->setGeometry(8, 62, IconSize, IconSize);

  Label1 = AddLabel(QStringLiteral("Label1"),
                    QStringLiteral("Trovask: The utility that searches UTF-8 text"), 64, 24);
  Label2 = AddLabel(QStringLiteral("Label2"), QStringLiteral("files through subfolders and looks"),
                    117, 43);
  Label3 = AddLabel(QStringLiteral("Label3"), QStringLiteral("for multiple strings"), 117, 62);
  VersionLabel = AddLabel(QStringLiteral("VersionLabel"), QStringLiteral("Version: "), 64, 89);
  Label5 = AddLabel(QStringLiteral("Label5"), RightsNotice, 64, 116);

  BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  BitBtn1->setGeometry(132, 153, 75, 25);
  BitBtn1->setDefault(true);
  BitBtn1->installEventFilter(this);
  connect(BitBtn1, &QPushButton::clicked, this, &TAboutBox::accept);
}

QLabel* TAboutBox::AddLabel(const QString& name, const QString& text, int left, int top) {
  auto* label = new QLabel(text, this);
  label->setObjectName(name);
  label->setFont(LabelFont(true));
  label->setTextFormat(Qt::PlainText);
  label->move(left, top);
  label->adjustSize();  // each label sizes itself to its text
  return label;
}

void TAboutBox::FormCreate(const QString& versionText) {
  VersionLabel->setText(QStringLiteral("Version: %1").arg(versionText));
  VersionLabel->adjustSize();
}

void TAboutBox::FitToLabels() {
  // The sizes are made for the design font; a wider substitute font widens the
  // bevel and the box so that no label is cut.
  int labelsRight = 0;
  for (const QLabel* label : {Label1, Label2, Label3, VersionLabel, Label5})
    labelsRight = std::max(labelsRight, label->geometry().right() + 1);
  const int growth = std::max(0, labelsRight + BevelPadding - BevelRight);
  if (growth == 0) return;
  Bevel1->resize(Bevel1->width() + growth, Bevel1->height());
  BitBtn1->move(BitBtn1->x() + growth / 2, BitBtn1->y());
  setFixedSize(ClientWidth + growth, ClientHeight);
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == BitBtn1 && event->type() == QEvent::KeyRelease &&
      BitBtn1KeyUp(static_cast<QKeyEvent*>(event)))
    return true;
  return QDialog::eventFilter(watched, event);
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
  // Escape closes the box when it is released, not when it goes down.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TAboutBox::BitBtn1KeyUp(QKeyEvent* event) {
  // A held key repeats; only its final release counts.
  if (event->key() != Qt::Key_Escape || event->isAutoRepeat()) return false;
  event->accept();
  close();
  return true;
}
