// Scripted stand-ins for the platform ports, installed for the duration of a test.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "fenu/platform.h"

namespace fenu::testing {

struct ShownBox {
  Text text;
  Text title;
  MsgIcon icon;
  MsgButtons buttons;
};

class ScriptedMessages final : public MessagePort {
 public:
  std::vector<ShownBox> shown;
  std::deque<int> answers;  // answered in turn; OK once they run out

  int Show(const Text& text, const Text& title, MsgIcon icon, MsgButtons buttons) override {
    shown.push_back({text, title, icon, buttons});
    if (answers.empty()) return kAnswerOk;
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
};

// The symbols of a German user: "." groups thousands, "," is the decimal comma.
class GermanNumbers final : public NumberFormatPort {
 public:
  Text FormatFixed2(double value) override { return FormatGrouped2(value, u".", u","); }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessagePort(&messages);
    SetNumberFormatPort(&numbers);
  }
  void TearDown() override {
    SetMessagePort(nullptr);
    SetNumberFormatPort(nullptr);
  }

  ScriptedMessages messages;
  GermanNumbers numbers;
};

// Runs f and returns the library error number it fails with (0 when it succeeds).
template <class F>
int ErrorOf(F&& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.code();
  }
  return 0;
}

}  // namespace fenu::testing
