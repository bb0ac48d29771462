// The main window's design: where its controls stand and how large they are.
#include <gtest/gtest.h>
#include <QTest>

#include "gui_fixture.h"
#include "widgets/link_label.h"
#include "widgets/quote_memo.h"
#include "widgets/spin_edit.h"

// GoogleTest finds PrintTo by argument-dependent lookup, so both overloads must stay in the global
// namespace, where QSize and QPoint live. A failed comparison then prints "16 x 32" or "264, 24"
// instead of raw bytes.
void PrintTo(const QSize& size, std::ostream* out) {
  *out << size.width() << " x " << size.height();
}
void PrintTo(const QPoint& point, std::ostream* out) {
  *out << point.x() << ", " << point.y();
}

namespace guitest {
namespace {

TEST(Design, LabelsSizeThemselvesToTheirCaptionsAndNothingOverlaps) {
  TTestSite site;
  // Declared before the form, so that an error box raised while the form is being built is closed
  // instead of waiting for a user.
  TModalWatcher watcher;
  const auto form = MakeForm(site.BaseAddress());
  form->Label26->show();  // hidden at start, but it has its place all the same

  struct Placed {
    const char* name;
    const QWidget* control;
    QPoint designed;
  };
  const Placed labels[] = {
      {"Label1", form->Label1, {264, 24}},      {"Label2", form->Label2, {32, 80}},
      {"Label3", form->Label3, {32, 104}},      {"Label4", form->Label4, {104, 80}},
      {"Label6", form->Label6, {216, 80}},      {"Label7", form->Label7, {120, 80}},
      {"Label8", form->Label8, {232, 80}},      {"Label9", form->Label9, {344, 80}},
      {"Label10", form->Label10, {248, 80}},    {"Label11", form->Label11, {360, 80}},
      {"Label12", form->Label12, {456, 80}},    {"Label13", form->Label13, {384, 80}},
      {"Label14", form->Label14, {472, 80}},    {"Label15", form->Label15, {600, 80}},
      {"Label16", form->Label16, {488, 80}},    {"Label5", form->Label5, {104, 104}},
      {"Label20", form->Label20, {200, 104}},   {"Label21", form->Label21, {128, 104}},
      {"Label17", form->Label17, {216, 104}},   {"Label18", form->Label18, {336, 104}},
      {"Label19", form->Label19, {232, 104}},   {"Label22", form->Label22, {352, 104}},
      {"Label23", form->Label23, {504, 104}},   {"Label24", form->Label24, {368, 104}},
      {"spinlb", form->spinlb, {32, 624}},      {"Label26", form->Label26, {320, 624}},
      {"lbspinlb", form->lbspinlb, {608, 624}},
  };
  // The memo and the two spin boxes join this copy after the loop below, so they take part in the
  // overlap check but not in the caption-size check.
  std::vector<Placed> all(std::begin(labels), std::end(labels));
  for (const Placed& label : labels) {
    EXPECT_EQ(label.control->pos(), label.designed) << label.name;
    EXPECT_EQ(label.control->size(), label.control->sizeHint()) << label.name << " is clipped";
  }
  all.push_back({"memo1", form->memo1, {24, 152}});
  all.push_back({"Spin", form->Spin, {104, 624}});
  all.push_back({"lbspin", form->lbspin, {696, 624}});
  // Starting j after i compares each pair once and no control with itself. Label2 at x 32 and
  // Label4 at x 104 share a row, so Label2 may be at most 72 pixels wide.
  for (std::size_t i = 0; i < all.size(); ++i) {
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      EXPECT_FALSE(all[i].control->geometry().intersects(all[j].control->geometry()))
          << all[i].name << " overlaps " << all[j].name;
    }
  }
}

}  // namespace
}  // namespace guitest
