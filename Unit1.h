// The main window: header, two rows of section links, the quote view, the two page-number boxes
// with the abyss link between them, and the "?" menu. Every handler of the program lives here.
#pragma once

#include <QMainWindow>
#include <string>

#include "net/http_client.h"
#include "quotes/abyss_random.h"
#include "quotes/section_table.h"

class QAction;
class QMenu;
class QMenuBar;

namespace widgets {
class TAnnouncement;
class TLabel;
class TQuoteMemo;
class TSpinEdit;
}  // namespace widgets

// The body of the last request that did not fail, whatever its status line.
extern std::string PageText;
// True while `Spin` pages through the by-rating section rather than the latest quotes.
extern bool RatingMode;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // Creates the controls from the design, then runs FormCreate. `baseAddress` is the quote site
  // the window loads from; only tests pass another than SiteBaseAddress.
  explicit TForm1(std::string baseAddress = std::string(quotes::SiteBaseAddress));
  ~TForm1() override;

  // Controls, in creation order.
  widgets::TLabel* Label1;
  widgets::TLabel* Label2;
  widgets::TLabel* Label3;
  widgets::TLabel* Label4;
  widgets::TLabel* Label6;
  widgets::TLabel* Label7;
  widgets::TLabel* Label8;
  widgets::TLabel* Label9;
  widgets::TLabel* Label10;
  widgets::TLabel* Label11;
  widgets::TLabel* Label12;
  widgets::TLabel* Label13;
  widgets::TLabel* Label14;
  widgets::TLabel* Label15;
  widgets::TLabel* Label16;
  widgets::TLabel* Label5;
  widgets::TLabel* Label20;
  widgets::TLabel* Label21;
  widgets::TLabel* Label17;
  widgets::TLabel* Label18;
  widgets::TLabel* Label19;
  widgets::TLabel* Label22;
  widgets::TLabel* Label23;
  widgets::TLabel* Label24;
  widgets::TLabel* spinlb;
  widgets::TLabel* Label26;
  widgets::TLabel* lbspinlb;
  widgets::TQuoteMemo* memo1;
  widgets::TSpinEdit* Spin;
  widgets::TSpinEdit* lbspin;
  net::THttpClient HTTP;
  QMenuBar* MainMenu1;
  QMenu* N1;
  QAction* N3;
  QAction* N4;

  // Loads `url` into the quote view with the given section's marker and offsets.
  void Grab(const std::string& url, quotes::TQuoteSectionId section);

  void FormCreate();
  void Label7Click();
  void Label10Click();
  void Label13Click();
  void Label16Click();
  void Label21Click();
  void Label19Click();
  void Label24Click();
  void Label26Click();
  void SpinChange();
  void lbspinChange();
  void N3Click();
  void N4Click();
  void Label7MouseEnter();
  void Label7MouseLeave();
  void Label10MouseEnter();
  void Label10MouseLeave();
  void Label13MouseEnter();
  void Label13MouseLeave();
  void Label16MouseEnter();
  void Label16MouseLeave();
  void Label21MouseEnter();
  void Label21MouseLeave();
  void Label19MouseEnter();
  void Label19MouseLeave();
  void Label24MouseEnter();
  void Label24MouseLeave();
  void Label26MouseEnter();
  void Label26MouseLeave();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  // What the controls are to assistive technology, beyond what they show.
  void DescribeForAssistiveTechnology();
  std::string SectionUrl(quotes::TQuoteSectionId section, std::int32_t page = 0);
  // Loads a section's page into the view and tells assistive technology which one it now shows.
  void LoadSection(quotes::TQuoteSectionId section, std::int32_t page = 0);
  // Shows or hides one control; an error raised on the way ends the calling handler.
  static void SetVisible(QWidget* control, bool visible);
  // Shows or hides the pager controls, in the order the handlers name them.
  void SetPagerVisibility(bool spin, bool next, bool lbSpin);
  // Hover styling of the section links (Label26 has its own).
  static void LinkMouseEnter(widgets::TLabel* link);
  static void LinkMouseLeave(widgets::TLabel* link);

  std::string baseAddress_;
  quotes::TAbyssRandom abyssRandom_;
  widgets::TAnnouncement* announcement_ = nullptr;
};

extern TForm1* Form1;
