/*
 * Builds the main window and turns clicks on its section links and changes of its page-number
 * boxes into page loads. The constructor prepares the HTTP client, creates the controls and then
 * runs FormCreate, so the first load comes before the window is shown. A section load gets its
 * address from SectionUrl and goes through Grab, which fills the quote view and PageText; the
 * range of a box is then set from the page count in PageText. RatingMode tells SpinChange which
 * section Spin pages through. Setting a box's value can itself start a load, so the handlers
 * depend on the order of their steps.
 */
#include "Unit1.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include "Unit2.h"
#include "quotes/grab.h"
#include "quotes/page_count.h"
#include "quotes/site_start.h"
#include "quotes/site_transport.h"
#include "widgets/announcement.h"
#include "widgets/application.h"
#include "widgets/link_label.h"
#include "widgets/palette.h"
#include "widgets/proxy_login_box.h"
#include "widgets/quote_memo.h"
#include "widgets/spin_edit.h"

// Grab overwrites it on each load. FormCreate and Label24Click read their page counts from it
// directly after their own load, before setting a box's value can bring in another page.
std::string PageText;
// Set by Label16Click, cleared by FormCreate and Label7Click. Label10Click, for one, leaves it
// alone and hides Spin instead.
bool RatingMode = false;
TForm1* Form1 = nullptr;

namespace {

using quotes::qsAbyss;
using quotes::qsAbyssBest;
using quotes::qsAbyssTop;
using quotes::qsBest;
using quotes::qsByRating;
using quotes::qsLatest;
using quotes::qsRandom;
using widgets::MakeFont;
using widgets::TLabel;

const char* const Caption = "Quotvane v1.0";
const char* const HeaderText = "Флюгер — цитаты из сети";
// The size of the area below the menu bar; CreateControls makes the window taller than this by the
// menu bar's height.
constexpr int ClientWidth = 791;
constexpr int ClientHeight = 649;

// The text styles of the window's design.
QFont HeaderStyle() {
  return MakeFont(widgets::ArialUnicodeFace, -32, true);
}
QFont RowCaptionStyle() {
  return MakeFont(widgets::CourierNewFace, -16);
}
QFont BracketStyle() {
  return MakeFont(widgets::CourierNewFace, -16, true);
}
QFont LinkStyle() {
  return MakeFont(widgets::CourierNewFace, -16);
}
QFont PageCaptionStyle() {
  return MakeFont(widgets::CourierNewFace, -13);
}
QFont NextLinkStyle() {
  return MakeFont(widgets::CourierNewFace, -19, true);
}
QFont ViewStyle() {
  return MakeFont(widgets::ArialFace, -12);
}
QFont WindowFont() {
  return MakeFont(widgets::MsSansSerifFace, -11);
}

TLabel* MakeLabel(QWidget* parent, int left, int top, std::string_view caption, const QFont& font,
                  const QColor& colour = widgets::clWindowText, bool visible = true) {
  // The length goes in explicitly because a string_view need not end in a null. It counts UTF-8
  // bytes, not letters: "цитаты:" is 7 characters but 13 bytes. The parent widget owns the label
  // and deletes it.
  auto* label =
      new TLabel(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())), font,
                 parent, visible);
  label->SetFontColor(colour);
  label->move(left, top);
  return label;
}

// A section's link shows the section's name.
std::string_view SectionName(quotes::TQuoteSectionId section) {
  // The section id indexes the table directly, here and in the handlers, so the table's rows have
  // to stand in the order of the ids.
  return quotes::SectionTable[section].Name;
}

}  // namespace

TForm1::TForm1(std::string baseAddress)
    : HTTP(quotes::SiteTlsTransport()), baseAddress_(std::move(baseAddress)) {
  Form1 = this;
  // The site is reached through the proxy the user's settings name, as the desktop's other
  // programs reach the web, asking the user for the proxy's credentials when it wants some.
  HTTP.SetProxyFinder(
      net::MakeProxyFinder(net::ProcessEnvironment(), net::MakeSystemProxyFinder()));
  HTTP.SetProxyLogin(widgets::MakeProxyLoginPrompt());
  // A build for the sample site on Windows starts it when nothing answers there.
  HTTP.SetStartOnRefusal(quotes::SiteStarter());
  // The control pointers start uninitialised, so CreateControls has to fill them before FormCreate
  // writes to Label1, memo1 and Spin. The proxy, login and start hooks are set above because
  // FormCreate sends the first request.
  CreateControls();
  widgets::TApplication::Dispatch([this] { FormCreate(); });
  widgets::TApplication::WindowCreated(*this);
}

TForm1::~TForm1() {
  // If a second window has been built since, Form1 points to that one, and destroying the first
  // must leave it alone.
  if (Form1 == this) {
    Form1 = nullptr;
  }
}

void TForm1::CreateControls() {
  // CustomizeWindowHint drops the default title-bar buttons, so only the hints named here count: a
  // title and a close button, with no minimise or maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(QString::fromUtf8(Caption));
  setFont(WindowFont());

  auto* client = new QWidget(this);
  client->setFixedSize(ClientWidth, ClientHeight);
  // A child widget does not fill its own background by default; without this the palette colour
  // set below would not show.
  client->setAutoFillBackground(true);
  QPalette palette = client->palette();
  palette.setColor(QPalette::Window, widgets::clMenuBar);
  client->setPalette(palette);
  setCentralWidget(client);

  // Positions are fixed pixels within the client widget. Each section link sits between two
  // bracket labels, such as Label7 at 120 between Label4 at 104 and Label6 at 216. Nothing lays
  // the rows out again, so a longer section name means moving the labels to its right by hand.
  Label1 = MakeLabel(client, 264, 24, HeaderText, HeaderStyle());
  Label2 = MakeLabel(client, 32, 80, "цитаты:", RowCaptionStyle());
  Label3 = MakeLabel(client, 32, 104, "бездна:", RowCaptionStyle());
  Label4 = MakeLabel(client, 104, 80, "[", BracketStyle());
  Label6 = MakeLabel(client, 216, 80, "]", BracketStyle());
  Label7 = MakeLabel(client, 120, 80, SectionName(qsLatest), LinkStyle(), widgets::clBlue);
  Label8 = MakeLabel(client, 232, 80, "[", BracketStyle());
  Label9 = MakeLabel(client, 344, 80, "]", BracketStyle());
  Label10 = MakeLabel(client, 248, 80, SectionName(qsRandom), LinkStyle(), widgets::clBlue);
  Label11 = MakeLabel(client, 360, 80, "[", BracketStyle());
  Label12 = MakeLabel(client, 456, 80, "]", BracketStyle());
  Label13 = MakeLabel(client, 384, 80, SectionName(qsBest), LinkStyle(), widgets::clBlue);
  Label14 = MakeLabel(client, 472, 80, "[", BracketStyle());
  Label15 = MakeLabel(client, 600, 80, "]", BracketStyle());
  Label16 = MakeLabel(client, 488, 80, SectionName(qsByRating), LinkStyle(), widgets::clBlue);
  Label5 = MakeLabel(client, 104, 104, "[", BracketStyle());
  Label20 = MakeLabel(client, 200, 104, "]", BracketStyle());
  Label21 = MakeLabel(client, 128, 104, SectionName(qsAbyss), LinkStyle(), widgets::clBlue);
  Label17 = MakeLabel(client, 216, 104, "[", BracketStyle());
  Label18 = MakeLabel(client, 336, 104, "]", BracketStyle());
  Label19 = MakeLabel(client, 232, 104, SectionName(qsAbyssTop), LinkStyle(), widgets::clBlue);
  Label22 = MakeLabel(client, 352, 104, "[", BracketStyle());
  Label23 = MakeLabel(client, 504, 104, "]", BracketStyle());
  Label24 = MakeLabel(client, 368, 104, SectionName(qsAbyssBest), LinkStyle(), widgets::clBlue);
  spinlb = MakeLabel(client, 32, 624, "Страница", PageCaptionStyle());
  // Created hidden. Label21Click shows it once a page of qsAbyss has loaded, and the handlers that
  // call SetPagerVisibility hide it again.
  Label26 = MakeLabel(client, 320, 624, "А ДАЛЬШЕ?!", NextLinkStyle(), widgets::clBlue, false);
  Label26->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  lbspinlb = MakeLabel(client, 608, 624, "Страница ", PageCaptionStyle());

  memo1 = new widgets::TQuoteMemo(client);
  memo1->setGeometry(24, 152, 737, 457);
  memo1->setFont(ViewStyle());

  Spin = new widgets::TSpinEdit(client);
  Spin->setGeometry(104, 624, 57, 22);
  // The range 0 to 0 holds only until FormCreate has read a page count. lbspin below starts at 1,
  // so the first Label24Click loads page 1 and reads the count from it.
  Spin->SetMinValue(0);
  Spin->SetMaxValue(0);
  Spin->SetValue(0);
  lbspin = new widgets::TSpinEdit(client);
  lbspin->setGeometry(696, 624, 57, 22);
  lbspin->SetMinValue(1);
  lbspin->SetMaxValue(2);
  lbspin->SetValue(1);
  setTabOrder(memo1, Spin);
  setTabOrder(Spin, lbspin);

  // Handlers are bound only once the design values stand, so setting them fires nothing.
  Spin->OnChange = [this] { SpinChange(); };
  lbspin->OnChange = [this] { lbspinChange(); };
  using Handler = void (TForm1::*)();
  struct TLinkHandlers {
    TLabel* link;
    Handler click, enter, leave;
  };
  // The order of the rows decides the shortcut digits. Label21 comes before Label19 because it
  // stands further left, at 128 against 232.
  const TLinkHandlers links[] = {
      {Label7, &TForm1::Label7Click, &TForm1::Label7MouseEnter, &TForm1::Label7MouseLeave},
      {Label10, &TForm1::Label10Click, &TForm1::Label10MouseEnter, &TForm1::Label10MouseLeave},
      {Label13, &TForm1::Label13Click, &TForm1::Label13MouseEnter, &TForm1::Label13MouseLeave},
      {Label16, &TForm1::Label16Click, &TForm1::Label16MouseEnter, &TForm1::Label16MouseLeave},
      {Label21, &TForm1::Label21Click, &TForm1::Label21MouseEnter, &TForm1::Label21MouseLeave},
      {Label19, &TForm1::Label19Click, &TForm1::Label19MouseEnter, &TForm1::Label19MouseLeave},
      {Label24, &TForm1::Label24Click, &TForm1::Label24MouseEnter, &TForm1::Label24MouseLeave},
      {Label26, &TForm1::Label26Click, &TForm1::Label26MouseEnter, &TForm1::Label26MouseLeave},
  };
  // Alt and the digits 1 to 8 click the links in their order on the screen, whatever the
  // keyboard layout; the keys are not drawn.
  int digit = 0;
  for (const TLinkHandlers& h : links) {
    h.link->setCursor(Qt::PointingHandCursor);
    // The member pointer is copied into the lambda because the table is a local array, gone by the
    // time a click arrives; a captured reference to the row would dangle. The same holds for the
    // two hover handlers.
    h.link->OnClick = [this, click = h.click] { (this->*click)(); };
    h.link->OnMouseEnter = [this, enter = h.enter] { (this->*enter)(); };
    h.link->OnMouseLeave = [this, leave = h.leave] { (this->*leave)(); };
    // Key_1 + 0 gives Alt+1 for Label7, and Key_1 + 7 gives Alt+8 for Label26. The sum stays a
    // digit up to Key_1 + 8; a tenth row would get Key_Colon.
    h.link->SetShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + digit++)));
  }
  DescribeForAssistiveTechnology();
  announcement_ = new widgets::TAnnouncement(*this);

  MainMenu1 = menuBar();
  N1 = MainMenu1->addMenu(QStringLiteral("?"));
  N3 = N1->addAction(QString::fromUtf8("О программе"));
  N3->setShortcut(QKeySequence(Qt::Key_F1));
  N4 = N1->addAction(QString::fromUtf8("Выход"));
  N4->setShortcut(QKeySequence(Qt::Key_Escape));
  for (QAction* item : {N3, N4}) {
    item->setShortcutContext(Qt::WindowShortcut);
    item->setShortcutVisibleInContextMenu(true);
  }
  connect(N3, &QAction::triggered, this,
          [this] { widgets::TApplication::Dispatch([this] { N3Click(); }); });
  connect(N4, &QAction::triggered, this,
          [this] { widgets::TApplication::Dispatch([this] { N4Click(); }); });

  // With a menu bar 22 pixels high the window becomes 791 by 671, which leaves the central widget
  // its full 649.
  setFixedSize(ClientWidth, ClientHeight + MainMenu1->sizeHint().height());
  move(263, 131);
}

void TForm1::DescribeForAssistiveTechnology() {
  // Read as "цитаты" and "бездна", each a group of its row's links, with the brackets left out.
  for (TLabel* link : {Label7, Label10, Label13, Label16}) {
    link->SetGroupCaption(Label2);
  }
  for (TLabel* link : {Label21, Label19, Label24}) {
    link->SetGroupCaption(Label3);
  }
  for (TLabel* bracket : {Label4, Label6, Label8, Label9, Label11, Label12, Label14, Label15,
                          Label5, Label20, Label17, Label18, Label22, Label23}) {
    bracket->SetDecorative(true);
  }
  // Each page-number box is named by its caption.
  spinlb->setBuddy(Spin);
  lbspinlb->setBuddy(lbspin);
  memo1->setAccessibleName(QString::fromUtf8("Цитаты"));
}

// Page 0, the default, is passed for the sections loaded without a page number; qsLatest,
// qsByRating and qsAbyssBest get the value of their box.
std::string TForm1::SectionUrl(quotes::TQuoteSectionId section, std::int32_t page) {
  return quotes::BuildSectionUrl(section, page, abyssRandom_, baseAddress_);
}

// FormCreate calls this directly with the start-up address, while the other handlers come through
// LoadSection. An error thrown by the load passes to the caller and ends its remaining steps.
void TForm1::Grab(const std::string& url, quotes::TQuoteSectionId section) {
  quotes::Grab(HTTP, *memo1, PageText, url,
               quotes::TExtractionParams::Of(quotes::SectionTable[section]));
}

void TForm1::LoadSection(quotes::TQuoteSectionId section, std::int32_t page) {
  // The announcement below waits for this call to return, so a load that throws is not reported as
  // the page now shown.
  Grab(SectionUrl(section, page), section);
  // The screen shows the load only in the quotes themselves; a screen reader says where it went.
  announcement_->Say(QString::fromUtf8(quotes::PlaceName(section, page)));
}

void TForm1::SetVisible(QWidget* control, bool visible) {
  // Hiding the focused page-number box runs its exit check, and so maybe a load, inside the call.
  widgets::TApplication::Resume([control, visible] { control->setVisible(visible); });
}

void TForm1::SetPagerVisibility(bool spin, bool next, bool lbSpin) {
  // Spin goes first, and hiding it may run a load. If that throws, the calls below are skipped and
  // the other pager controls stay as they were.
  SetVisible(Spin, spin);
  SetVisible(spinlb, spin);
  SetVisible(Label26, next);
  SetVisible(lbspin, lbSpin);
  SetVisible(lbspinlb, lbSpin);
}

void TForm1::FormCreate() {
  setWindowTitle(QString::fromUtf8(Caption));
  Label1->SetCaption(QString::fromUtf8(HeaderText));
  // Uses the start-up address rather than a page number, since the page count is known only once
  // this body has been read.
  Grab(quotes::StartupAddress(baseAddress_), qsLatest);
  // Cleared before the value is set below, because a SpinChange fired by SetValue picks its
  // section from this flag.
  RatingMode = false;
  const std::int32_t pages =
      quotes::ReadPageCount(PageText, *quotes::SectionTable[qsLatest].PageCountRule);
  // Raising the maximum first keeps the range valid at each step: with 40 pages, 0 to 0 becomes 0
  // to 40, then 1 to 40, and the value goes to 40, the last page. Setting the minimum first would
  // give 1 to 0.
  Spin->SetMaxValue(pages);
  Spin->SetMinValue(1);
  Spin->SetValue(pages);
  SetPagerVisibility(true, false, false);
}

void TForm1::Label7Click() {
  // Loads whatever page number Spin holds and leaves the value as it is: after paging by rating to
  // 7, this loads page 7 of the latest quotes. RatingMode is cleared only after the load, so if
  // the load throws, Spin goes on paging by rating.
  LoadSection(qsLatest, Spin->Value());
  RatingMode = false;
  SetPagerVisibility(true, false, false);
}

void TForm1::Label10Click() {
  LoadSection(qsRandom);
  SetPagerVisibility(false, false, false);
}

void TForm1::Label13Click() {
  LoadSection(qsBest);
  SetPagerVisibility(false, false, false);
}

void TForm1::Label16Click() {
  // This handler makes no load of its own; it comes from SpinChange when SetValue fires it. The
  // flag therefore has to be set first, or page 1 of the latest quotes would load instead.
  RatingMode = true;
  Spin->SetValue(1);
  SetPagerVisibility(true, false, false);
}

void TForm1::Label21Click() {
  LoadSection(qsAbyss);
  // The order differs from SetPagerVisibility: the link appears before Spin is hidden, so an error
  // raised while hiding Spin still leaves the link on screen.
  SetVisible(Label26, true);
  SetVisible(spinlb, false);
  SetVisible(Spin, false);
  SetVisible(lbspin, false);
  SetVisible(lbspinlb, false);
}

void TForm1::Label19Click() {
  LoadSection(qsAbyssTop);
  SetPagerVisibility(false, false, false);
}

void TForm1::Label24Click() {
  // On the first click lbspin holds 1, so page 1 loads and supplies the count. With 12 pages the
  // range becomes 1 to 12 and the value 12; when that change fires lbspinChange, page 12 replaces
  // page 1 in the view.
  LoadSection(qsAbyssBest, lbspin->Value());
  const std::int32_t pages =
      quotes::ReadPageCount(PageText, *quotes::SectionTable[qsAbyssBest].PageCountRule);
  lbspin->SetMaxValue(pages);
  lbspin->SetMinValue(1);
  lbspin->SetValue(pages);
  SetPagerVisibility(false, false, true);
}

void TForm1::Label26Click() {
  // The pager controls already stand as Label21Click left them, so only the page is loaded;
  // SectionUrl builds the address anew on each click.
  LoadSection(qsAbyss);
}

void TForm1::SpinChange() {
  // One box serves two sections, so the flag has to match the section in view, or turning a page
  // would jump to the other one.
  const quotes::TQuoteSectionId section = RatingMode ? qsByRating : qsLatest;
  LoadSection(section, Spin->Value());
}

void TForm1::lbspinChange() {
  LoadSection(qsAbyssBest, lbspin->Value());
}

void TForm1::N3Click() {
  // Built the first time it is asked for, which most runs never do: its picture, font and
  // layout cost start-up time and memory for nothing until then. It belongs to this window.
  if (AboutBox == nullptr) {
    // The constructor does not register the box, so this assignment is what lets later calls find
    // it. The destructor sets the pointer back to null, after which a new box would be built here.
    AboutBox = new TAboutBox(this);
  }
  AboutBox->ShowModalOver(this);
}

void TForm1::N4Click() {
  QCoreApplication::quit();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Closing the main window ends the program, whatever other window exists.
  event->accept();
  QCoreApplication::quit();
}

void TForm1::LinkMouseEnter(TLabel* link) {
  link->SetFontColor(widgets::clPurple);
}
void TForm1::LinkMouseLeave(TLabel* link) {
  link->SetFontColor(widgets::clBlue);
}

void TForm1::Label7MouseEnter() {
  LinkMouseEnter(Label7);
}
void TForm1::Label7MouseLeave() {
  LinkMouseLeave(Label7);
}
void TForm1::Label10MouseEnter() {
  LinkMouseEnter(Label10);
}
void TForm1::Label10MouseLeave() {
  LinkMouseLeave(Label10);
}
void TForm1::Label13MouseEnter() {
  LinkMouseEnter(Label13);
}
void TForm1::Label13MouseLeave() {
  LinkMouseLeave(Label13);
}
void TForm1::Label16MouseEnter() {
  LinkMouseEnter(Label16);
}
void TForm1::Label16MouseLeave() {
  LinkMouseLeave(Label16);
}
void TForm1::Label21MouseEnter() {
  LinkMouseEnter(Label21);
}
void TForm1::Label21MouseLeave() {
  LinkMouseLeave(Label21);
}
void TForm1::Label19MouseEnter() {
  LinkMouseEnter(Label19);
}
void TForm1::Label19MouseLeave() {
  LinkMouseLeave(Label19);
}
void TForm1::Label24MouseEnter() {
  LinkMouseEnter(Label24);
}
void TForm1::Label24MouseLeave() {
  LinkMouseLeave(Label24);
}

void TForm1::Label26MouseEnter() {
  Label26->SetFontColor(widgets::clWhite);
  Label26->SetBackgroundColor(widgets::clPurple);
}

void TForm1::Label26MouseLeave() {
  Label26->SetFontColor(widgets::clBlue);
  // Puts back the colour CreateControls gave the client widget. The two have to stay equal, or the
  // link keeps a visible rectangle after the first hover.
  Label26->SetBackgroundColor(widgets::clMenuBar);
}
