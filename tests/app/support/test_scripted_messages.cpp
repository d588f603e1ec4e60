// The scripted message boxes fail a test on any box that differs from the one expected: its
// icon, its buttons, its text; and on a box expected that never came.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "Seams.h"

namespace swt::testing {
namespace {

using app::ShowMessage;

TEST(ScriptedMessages, TheBoxShownMustBeTheBoxExpected) {
  {
    ScriptedMessages boxes;
    boxes.Expect(MsgIcon::Question, MsgButtons::YesNoCancel, "Remove?", MsgAnswer::Cancel)
        .Expect(MsgIcon::Error, "Refused")
        .ExpectPrefix(MsgIcon::Warning, "Not found");
    EXPECT_EQ(ShowMessage(nullptr, MsgIcon::Question, MsgButtons::YesNoCancel, "Remove?"), MsgAnswer::Cancel);
    EXPECT_EQ(ShowMessage(nullptr, MsgIcon::Error, MsgButtons::Ok, "Refused"), MsgAnswer::Ok);
    EXPECT_EQ(ShowMessage(nullptr, MsgIcon::Warning, MsgButtons::Ok, "Not found: x"), MsgAnswer::Ok);
    EXPECT_EQ(boxes.shown(), 3);
  }

  // Each of these fails the test that runs it.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedMessages boxes;
        boxes.Expect(MsgIcon::Question, MsgButtons::YesNo, "Sure?", MsgAnswer::Yes);
        ShowMessage(nullptr, MsgIcon::Question, MsgButtons::Ok, "Sure?");
      },
      "buttons of the box Sure?");
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedMessages boxes;
        boxes.Expect(MsgIcon::Question, MsgButtons::YesNoCancel, "Remove?", MsgAnswer::Yes);
        ShowMessage(nullptr, MsgIcon::Question, MsgButtons::YesNo, "Remove?");
      },
      "Yes/No/Cancel");
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedMessages boxes;
        boxes.Expect(MsgIcon::Error, "Refused");
        ShowMessage(nullptr, MsgIcon::Warning, MsgButtons::Ok, "Refused");
      },
      "icon of the box Refused");
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedMessages boxes;
        boxes.Expect(MsgIcon::Error, "Refused");
        ShowMessage(nullptr, MsgIcon::Error, MsgButtons::Ok, "Refused, and more");
      },
      "Refused, and more");
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedMessages boxes;
        ShowMessage(nullptr, MsgIcon::Information, MsgButtons::Ok, "Done");
      },
      "unexpected information box: Done");
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedMessages boxes;
        boxes.Expect(MsgIcon::Error, "Never shown");
      },
      "never shown");
  // An answer the box does not offer is a mistake of the test itself.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedMessages boxes;
        boxes.Expect(MsgIcon::Question, MsgButtons::YesNo, "Sure?", MsgAnswer::Cancel);
        ShowMessage(nullptr, MsgIcon::Question, MsgButtons::YesNo, "Sure?");
      },
      "cannot be answered so");
}

}  // namespace
}  // namespace swt::testing
