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

}

// A box that differs from the script, a box never scripted, a scripted box never shown: each fails
// the test that runs it.
struct Surprise {
  const char* failure;  // part of the failure message
  void (*script)(ScriptedMessages&);
  void (*show)();
};

const Surprise kSurprises[] = {
    {"buttons of the box Sure?",
     [](ScriptedMessages& b) { b.Expect(MsgIcon::Question, MsgButtons::YesNo, "Sure?", MsgAnswer::Yes); },
     [] { ShowMessage(nullptr, MsgIcon::Question, MsgButtons::Ok, "Sure?"); }},
    {"Yes/No/Cancel",
     [](ScriptedMessages& b) { b.Expect(MsgIcon::Question, MsgButtons::YesNoCancel, "Remove?", MsgAnswer::Yes); },
     [] { ShowMessage(nullptr, MsgIcon::Question, MsgButtons::YesNo, "Remove?"); }},
    {"icon of the box Refused", [](ScriptedMessages& b) { b.Expect(MsgIcon::Error, "Refused"); },
     [] { ShowMessage(nullptr, MsgIcon::Warning, MsgButtons::Ok, "Refused"); }},
    {"Refused, and more", [](ScriptedMessages& b) { b.Expect(MsgIcon::Error, "Refused"); },
     [] { ShowMessage(nullptr, MsgIcon::Error, MsgButtons::Ok, "Refused, and more"); }},
    {"unexpected information box: Done", [](ScriptedMessages&) {},
     [] { ShowMessage(nullptr, MsgIcon::Information, MsgButtons::Ok, "Done"); }},
    {"never shown", [](ScriptedMessages& b) { b.Expect(MsgIcon::Error, "Never shown"); }, [] {}},
    // An answer the box does not offer is a mistake of the test itself.
    {"cannot be answered so",
     [](ScriptedMessages& b) { b.Expect(MsgIcon::Question, MsgButtons::YesNo, "Sure?", MsgAnswer::Cancel); },
     [] { ShowMessage(nullptr, MsgIcon::Question, MsgButtons::YesNo, "Sure?"); }},
};

const Surprise* gSurprise = nullptr;  // the failure check runs its statement without the test's locals

TEST(ScriptedMessages, ABoxOtherThanTheScriptedOneFailsTheTest) {
  for (const Surprise& surprise : kSurprises) {
    gSurprise = &surprise;
    EXPECT_NONFATAL_FAILURE(
        {
          ScriptedMessages boxes;
          gSurprise->script(boxes);
          gSurprise->show();
        },
        surprise.failure);
  }
}

}  // namespace
}  // namespace swt::testing
