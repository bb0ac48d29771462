// The window as assistive technology reads it, through Qt's accessibility interfaces: roles,
// names, keys, values and text, and the actions and keys that press the links and set the boxes.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QMetaEnum>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Unit2.h"
#include "gui_fixture.h"
#include "quotes/abyss_random.h"
#include "quotes/section_table.h"
#include "widgets/announcement.h"
#include "widgets/link_label.h"
#include "widgets/quote_memo.h"
#include "widgets/spin_edit.h"

namespace guitest {
namespace {

using Requests = std::vector<std::string>;

// Qt keeps one interface per object and returns it again on later queries, which is why the tests
// can compare interface pointers directly.
QAccessibleInterface* Interface(QObject* object) {
  return QAccessible::queryAccessibleInterface(object);
}

// One line per interface: its role and name, and what it does (actions with their keys, value
// and bounds, description), indented under the interface that lists it. Only the window's
// containers and groups are entered. Every listed interface must name its lister as its parent.
void AddOutline(QAccessibleInterface* iface, int depth, std::string& outline) {
  // Two spaces stand for each level. A link inside a group is at depth 2 and gives four spaces,
  // then for example: Link "последние" Press{Alt+1} (Alt+1).
  std::string line = std::string(2 * depth, ' ') +
                     QMetaEnum::fromType<QAccessible::Role>().valueToKey(iface->role()) + " \"" +
                     iface->text(QAccessible::Name).toStdString() + "\"";
  if (QAccessibleActionInterface* actions = iface->actionInterface()) {
    for (const QString& action : actions->actionNames()) {
      line += " " + action.toStdString();
      const QStringList keys = actions->keyBindingsForAction(action);
      if (!keys.isEmpty()) {
        line += "{" + keys.join(',').toStdString() + "}";
      }
    }
  }
  if (QAccessibleValueInterface* value = iface->valueInterface()) {
    // A page box on its last page of 137 adds "137 [1..137]".
    line += " " + value->currentValue().toString().toStdString() + " [" +
            value->minimumValue().toString().toStdString() + ".." +
            value->maximumValue().toString().toStdString() + "]";
  }
  const QString description = iface->text(QAccessible::Description);
  if (!description.isEmpty()) {
    line += " (" + description.toStdString() + ")";
  }
  outline += line + "\n";
  // Other roles end the walk here, so whatever the document or the page box lists below itself
  // does not appear in the outline.
  if (iface->role() != QAccessible::Client && iface->role() != QAccessible::Grouping) {
    return;
  }
  for (int i = 0; i < iface->childCount(); ++i) {
    QAccessibleInterface* child = iface->child(i);
    // A fatal assertion needs a function returning void, hence the outline passed by reference. It
    // leaves just this call; the callers go on with the children that remain.
    ASSERT_NE(child, nullptr) << line;
    EXPECT_EQ(child->parent(), iface) << line << " child " << i;
    // Parent, child and index must agree in both directions, since assistive technology moves
    // through the tree either way.
    EXPECT_EQ(iface->indexOfChild(child), i) << line << " child " << i;
    AddOutline(child, depth + 1, outline);
  }
}

std::string Outline(QWidget* container) {
  std::string outline;
  AddOutline(Interface(container), 0, outline);
  return outline;
}

// Gives each test a running site and an active window that loads from it. Tests act through
// Interface() or real key events and then compare the site's recorded requests with the ones
// expected.
class Accessibility : public testing::Test {
 protected:
  void SetUp() override {
    form = MakeForm(site.BaseAddress());
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Requests made while the window came up are dropped, so that a test sees just those it
    // caused.
    site.ClearRequests();
  }

  static void Press(QWidget* link) {
    Interface(link)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  }
  // What the window last told assistive technology of its own accord; checks that it is read as a
  // notification of the window that no one lists.
  std::string Announced() const {
    // Found by type among the window's children. A missing one is reported with ADD_FAILURE and an
    // empty string, because the fatal assertions cannot be used in a function that returns a
    // value.
    auto* announcement = form->findChild<widgets::TAnnouncement*>();
    if (announcement == nullptr) {
      ADD_FAILURE() << "no announcement";
      return {};
    }
    QAccessibleInterface* iface = Interface(announcement);
    EXPECT_EQ(iface->role(), QAccessible::Notification);
    EXPECT_EQ(iface->parent(), Interface(form.get()));
    // The parent is the window, yet the window does not count it among its children: -1 means not
    // found. It can thus speak without becoming a stop in the tree that a reader walks.
    EXPECT_EQ(iface->parent()->indexOfChild(iface), -1);
    // It labels the view and the page boxes, so that "where am I" names the place.
    for (QWidget* control :
         std::initializer_list<QWidget*>{form->memo1, form->Spin, form->lbspin}) {
      // Each relation is a pair of the related interface and the kind of relation; the first part
      // has to be the announcement itself.
      const auto labels = Interface(control)->relations(QAccessible::Label);
      EXPECT_EQ(labels.size(), 1) << control->metaObject()->className();
      EXPECT_TRUE(!labels.isEmpty() && labels.front().first == iface);
    }
    return iface->text(QAccessible::Name).toStdString();
  }
  // Lets the queued actions of assistive technology run.
  static void Settle() { QTest::qWait(20); }

  // The form is declared last and so destroyed first, while the site it was given the address of
  // and the watcher still exist.
  TTestSite site;
  TModalWatcher watcher;
  std::unique_ptr<TForm1> form;
};

TEST_F(Accessibility, TheWindowReadsAsItsControlsWithoutDecorations) {
  const std::string pages = std::to_string(demo::LatestPageCount);
  // The part shared by all three outlines below. What follows it changes with the section: a page
  // box, the link for going further, then a page box again.
  const std::string links =
      "  Grouping \"цитаты\"\n"
      "    Link \"последние\" Press{Alt+1} (Alt+1)\n"
      "    Link \"случайные\" Press{Alt+2} (Alt+2)\n"
      "    Link \"лучшие\" Press{Alt+3} (Alt+3)\n"
      "    Link \"по рейтингу\" Press{Alt+4} (Alt+4)\n"
      "  Grouping \"бездна\"\n"
      "    Link \"Бездна\" Press{Alt+5} (Alt+5)\n"
      "    Link \"топ Бездны\" Press{Alt+6} (Alt+6)\n"
      "    Link \"лучшее Бездны\" Press{Alt+7} (Alt+7)\n"
      "  Document \"Цитаты\" SetFocus\n";
  const std::string start = "Client \"\"\n  StaticText \"Флюгер — цитаты из сети\"\n" + links;
  EXPECT_EQ(Outline(form->centralWidget()),
            start + "  SpinBox \"Страница\" SetFocus Increase{Up} Decrease{Down} " + pages +
                " [1.." + pages + "]\n");

  // Shown controls join the tree where they stand on the screen; hidden ones leave it.
  form->Label21->Click();
  // Opening the abyss removes the page box from the tree and puts the eighth link in its place;
  // the next click reverses that.
  EXPECT_EQ(Outline(form->centralWidget()), start + "  Link \"А ДАЛЬШЕ?!\" Press{Alt+8} (Alt+8)\n");
  const std::string abyssPages = std::to_string(demo::AbyssBestPageCount);
  form->Label24->Click();
  EXPECT_EQ(Outline(form->centralWidget()),
            start + "  SpinBox \"Страница\" SetFocus Increase{Up} Decrease{Down} " + abyssPages +
                " [1.." + abyssPages + "]\n");
  EXPECT_TRUE(watcher.Errors.empty());
}

// How a link is pressed: by assistive technology's press action, or by its key.
struct PressWay {
  // The name appears in the test's own name and in failure messages.
  const char* name;
  std::function<void(TForm1& form, widgets::TLabel* link)> press;
};
// Without this GoogleTest would print the raw bytes of the structure.
void PrintTo(const PressWay& way, std::ostream* out) {
  *out << way.name;
}

class LinkPresses : public Accessibility, public testing::WithParamInterface<PressWay> {};

TEST_P(LinkPresses, LoadWhatAClickLoadsAndOnlyWhileTheLinkIsShown) {
  const std::string n = std::to_string(demo::AbyssBestPageCount);
  // This generator has to yield the same numbers as the window's own, so both are taken from the
  // start and in the order in which the table below loads them. Another abyss load added to the
  // table needs another draw here.
  quotes::TAbyssRandom random;
  const std::string abyss1 = "/abyss?" + std::to_string(random.Next());
  const std::string abyss2 = "/abyss?" + std::to_string(random.Next());
  struct LinkCase {
    // A pointer to member lets the table name a link without naming a form; it is applied to the
    // current form in the loop.
    widgets::TLabel* TForm1::*link;
    Requests requests;
    quotes::TQuoteSectionId section;
  };
  // The rows build on one another and cannot be reordered freely. Label26 does nothing at first,
  // loads once Label21 has opened the abyss, and is dead again after another section was chosen.
  // The best of the abyss takes two requests, its first page and then its last, and the view must
  // show the latter.
  const LinkCase cases[] = {
      {&TForm1::Label26, {}, quotes::qsAbyss},  // hidden: nothing
      {&TForm1::Label10, {"/random"}, quotes::qsRandom},
      {&TForm1::Label7, {"/index/" + std::to_string(demo::LatestPageCount)}, quotes::qsLatest},
      {&TForm1::Label13, {"/best"}, quotes::qsBest},
      {&TForm1::Label16, {"/byrating/1"}, quotes::qsByRating},
      {&TForm1::Label21, {abyss1}, quotes::qsAbyss},
      {&TForm1::Label26, {abyss2}, quotes::qsAbyss},
      {&TForm1::Label19, {"/abysstop"}, quotes::qsAbyssTop},
      {&TForm1::Label24, {"/abyssbest/1", "/abyssbest/" + n}, quotes::qsAbyssBest},
      {&TForm1::Label26, {}, quotes::qsAbyss},  // hidden again
  };
  for (const auto& c : cases) {
    widgets::TLabel* link = form.get()->*c.link;
    SCOPED_TRACE(link->text().toStdString());
    site.ClearRequests();
    const std::string before = form->memo1->Text();
    GetParam().press(*form, link);
    // The press action may be queued, so the requests are read only after the event loop has had
    // time to run it.
    Settle();
    EXPECT_EQ(site.Requests(), c.requests);
    if (!c.requests.empty()) {
      EXPECT_EQ(form->memo1->Text(), ExpectedView(c.requests.back(), c.section));
      // The load is told as a notification that names the section, and the page it ends on.
      const std::string& last = c.requests.back();
      // The number is what follows the last slash: "/byrating/1" gives 1. "/random" leaves
      // "random" and "/abyss?5" leaves "abyss?5", and atoi turns both into 0, the value passed for
      // places without a page number.
      const std::int32_t page = std::atoi(last.substr(last.rfind('/') + 1).c_str());
      EXPECT_EQ(Announced(), quotes::PlaceName(c.section, page));
    } else {
      // A press on a hidden link must leave the view as it was, besides asking the site for
      // nothing.
      EXPECT_EQ(form->memo1->Text(), before);
    }
  }
  EXPECT_TRUE(watcher.Errors.empty());
}

// Runs the whole table twice, once for each way of pressing, each time with a new window. The last
// function turns the name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Ways, LinkPresses,
    testing::Values(PressWay{"PressAction",
                             [](TForm1&, widgets::TLabel* link) {
                               QAccessibleInterface* iface = Interface(link);
                               // Pressing has to be the one action offered; the fatal check also
                               // guards against a link that offers none.
                               ASSERT_EQ(iface->actionInterface()->actionNames(),
                                         QStringList{QAccessibleActionInterface::pressAction()});
                               iface->actionInterface()->doAction(
                                   QAccessibleActionInterface::pressAction());
                             }},
                    PressWay{"Key",
                             [](TForm1& form, widgets::TLabel* link) {
                               // The key is taken from the link, so the test follows the window's
                               // own assignment. It must be a single combination, since just the
                               // first one is sent.
                               const QKeySequence key = link->Shortcut();
                               ASSERT_EQ(key.count(), 1);
                               QTest::keyClick(form.windowHandle(), key[0].key(),
                                               key[0].keyboardModifiers());
                             }}),
    [](const testing::TestParamInfo<PressWay>& info) { return std::string(info.param.name); });

TEST_F(Accessibility, KeysWorkFromEveryControlAndAreNoInputToIt) {
  const std::string last = "/index/" + std::to_string(demo::LatestPageCount);
  for (QWidget* control : std::initializer_list<QWidget*>{form->memo1, form->Spin->Editor()}) {
    control->setFocus(Qt::TabFocusReason);
    site.ClearRequests();
    QTest::keyClick(form->windowHandle(), Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(site.Requests(), Requests{last});
    // A 1 that reached the page box as typing would have changed its number, so the last page's
    // number shows that the key was used up as a shortcut.
    EXPECT_EQ(form->Spin->Text().toStdString(), std::to_string(demo::LatestPageCount));
    EXPECT_TRUE(control->hasFocus());
  }
  // Only Alt with the digit: alone, or with Shift or Ctrl too, it is another key.
  site.ClearRequests();
  for (const auto modifiers :
       {Qt::KeyboardModifiers(Qt::NoModifier), Qt::AltModifier | Qt::ShiftModifier,
        Qt::AltModifier | Qt::ControlModifier}) {
    // The view is read-only, so a bare 2 has no effect there. In the page box it would be typed as
    // a page number and could cause a load of its own.
    form->memo1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->windowHandle(), Qt::Key_2, modifiers);
  }
  EXPECT_TRUE(site.Requests().empty());
}

TEST_F(Accessibility, SettingABoxsValueIsTypingItsNumber) {
  QAccessibleInterface* box = Interface(form->Spin);
  QAccessibleValueInterface* value = box->valueInterface();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->minimumStepSize().toInt(), 1);
  struct Step {
    std::function<void()> act;
    const char* text;
    Requests requests;
  };
  // The steps share one box and each starts from the number the last one left: 5, 5 again, up to
  // 6, down to 5, then 999.
  const Step steps[] = {
      {[&] { value->setCurrentValue(5); }, "5", {"/index/5"}},
      // Typing the same number over it still changes the text, as a keyboard does.
      {[&] { value->setCurrentValue(5); }, "5", {"/index/5"}},
      {[&] { box->actionInterface()->doAction(QAccessibleActionInterface::increaseAction()); },
       "6",
       {"/index/6"}},
      {[&] { box->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction()); },
       "5",
       {"/index/5"}},
      // Typed numbers are not clamped; leaving the box clamps them.
      {[&] { value->setCurrentValue(999); }, "999", {"/index/999"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.text);
    site.ClearRequests();
    step.act();
    // Changes made through the interfaces may be queued, so text and requests are compared after
    // the event loop has run.
    Settle();
    EXPECT_EQ(form->Spin->Text(), step.text);
    EXPECT_EQ(site.Requests(), step.requests);
    // The interface and the widget are compared after each step, so that a reader is not told a
    // number other than the one shown.
    EXPECT_EQ(value->currentValue().toInt(), form->Spin->Value());
    EXPECT_EQ(box->text(QAccessible::Value), form->Spin->Text());
  }
  // The box is one control: its editor and buttons are not read on their own.
  EXPECT_EQ(box->childCount(), 0);
  // The inner widgets still exist, but their interfaces report themselves invalid, which keeps a
  // reader from meeting the same box twice.
  EXPECT_FALSE(Interface(form->Spin->Editor())->isValid());
  EXPECT_FALSE(Interface(form->Spin->UpButton())->isValid());
  QAccessibleTextInterface* text = box->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(0, text->characterCount()), "999");
  // No editing interface is offered; a new number goes in through the value interface used above.
  EXPECT_EQ(box->editableTextInterface(), nullptr);
  EXPECT_TRUE(watcher.Errors.empty());
}

TEST_F(Accessibility, NothingReachesTheWindowUnderABox) {
  // Set before the menu action is triggered, since it has to run while the box is open. It tries a
  // link, a typed value, a step and a shortcut, which reach the window by different routes.
  watcher.WhileAboutBoxOpen = [this] {
    Press(form->Label10);
    Interface(form->Spin)->valueInterface()->setCurrentValue(3);
    Interface(form->Spin)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::increaseAction());
    QTest::keyClick(form->windowHandle(), Qt::Key_2, Qt::AltModifier);
    // Gives queued actions time to run while the box is still up, when they ought to be refused.
    // The wait after the trigger catches any that were merely held back until it closed.
    Settle();
  };
  const QString before = form->Spin->Text();
  form->N3->trigger();
  Settle();
  // Shows that the box did open; otherwise the checks below would pass without having tested
  // anything.
  EXPECT_EQ(watcher.AboutBoxShowings, 1);
  EXPECT_TRUE(site.Requests().empty());
  EXPECT_EQ(form->Spin->Text(), before);
}

TEST_F(Accessibility, TheViewIsAReadOnlyDocumentWithItsTextAndCaret) {
  QAccessibleInterface* view = Interface(form->memo1);
  EXPECT_EQ(view->role(), QAccessible::Document);
  EXPECT_EQ(view->text(QAccessible::Name), "Цитаты");
  EXPECT_TRUE(view->state().readOnly);
  EXPECT_TRUE(view->state().multiLine);
  EXPECT_EQ(view->editableTextInterface(), nullptr);
  QAccessibleTextInterface* text = view->textInterface();
  ASSERT_NE(text, nullptr);
  QString shown = widgets::ScreenText(form->memo1->Text());
  // The interface reports line breaks as newlines, while the screen text uses Qt's line separator.
  // Each is one character, so the offsets stay the same.
  shown.replace(QChar::LineSeparator, u'\n');
  // The offsets used below, up to 42, need a text that is long enough.
  ASSERT_GT(shown.size(), 100);
  EXPECT_EQ(text->characterCount(), shown.size());
  EXPECT_EQ(text->text(0, text->characterCount()), shown);
  // text() takes a start and an end, mid() a start and a length: 10 to 20 is ten characters from
  // 10.
  EXPECT_EQ(text->text(10, 20), shown.mid(10, 10));
  // All of it in Russian, which a screen reader picks its voice by; the page boxes' text too.
  int start = -1;
  int end = -1;
  EXPECT_EQ(text->attributes(10, &start, &end), "language:ru;");
  // The run found around offset 10 spans the whole text, so the language is stated once and does
  // not change part way.
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, text->characterCount()));
  EXPECT_EQ(Interface(form->Spin)->textInterface()->attributes(0, &start, &end), "language:ru;");

  text->setCursorPosition(42);
  EXPECT_EQ(text->cursorPosition(), 42);
  EXPECT_EQ(form->memo1->textCursor().position(), 42);
  // The first argument is the number of the selection, the others its start and end. From 5 to 15
  // selects ten characters, and the widget's own cursor must show the same ones.
  text->setSelection(0, 5, 15);
  EXPECT_EQ(text->selectionCount(), 1);
  EXPECT_EQ(form->memo1->textCursor().selectedText(), shown.mid(5, 10));
  text->removeSelection(0);
  EXPECT_EQ(text->selectionCount(), 0);
  // Moving the caret and selecting must not have altered the text or loaded another page into the
  // view.
  EXPECT_EQ(form->memo1->Text(),
            ExpectedView("/index/" + std::to_string(demo::LatestPageCount), quotes::qsLatest));
}

TEST_F(Accessibility, CaptionsAreTextInTheirOwnLanguage) {
  // The box is never shown here; its labels can be read through their interfaces all the same.
  TAboutBox about(form.get());
  struct Case {
    widgets::TLabel* label;
    // An empty string is expected for the lines in English, which state no language of their own.
    QString attributes;
  };
  // A link, a group's caption, a plain caption; the About box has English lines as well.
  for (const Case& c : {Case{form->Label10, "language:ru;"}, Case{form->Label2, "language:ru;"},
                        Case{form->Label1, "language:ru;"}, Case{about.Comments, "language:ru;"},
                        Case{about.Copyright, ""}, Case{about.Version, ""}}) {
    const QString caption = c.label->text();
    QAccessibleTextInterface* text = Interface(c.label)->textInterface();
    ASSERT_NE(text, nullptr) << caption.toStdString();
    EXPECT_EQ(text->characterCount(), caption.size());
    EXPECT_EQ(text->text(0, text->characterCount()), caption);
    int start = -1;
    int end = -1;
    EXPECT_EQ(text->attributes(1, &start, &end), c.attributes) << caption.toStdString();
    // The attributes asked for at offset 1 must hold from the first character to the last.
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, static_cast<int>(caption.size())));
    EXPECT_EQ(text->selectionCount(), 0);
  }

  // Each character is found where it is drawn, inside the label.
  widgets::TLabel* link = form->Label13;
  QAccessibleTextInterface* text = Interface(link)->textInterface();
  // The interface works in screen coordinates, so the label's rectangle is moved into them before
  // the comparison.
  const QRect label(link->mapToGlobal(QPoint(0, 0)), link->size());
  for (int offset = 0; offset < text->characterCount(); ++offset) {
    const QRect character = text->characterRect(offset);
    EXPECT_TRUE(label.contains(character)) << offset;
    // The way back must agree: the centre of a character's rectangle leads to that character's
    // offset again.
    EXPECT_EQ(text->offsetAtPoint(character.center()), offset);
  }
  // One pixel above and to the left of the label lies outside it, where no character may be found.
  EXPECT_EQ(text->offsetAtPoint(label.topLeft() - QPoint(1, 1)), -1);
}

}  // namespace
}  // namespace guitest
