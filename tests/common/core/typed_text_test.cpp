#include "common/core/typed_text.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(FoldKafYeh, ArabicAndPersianSpellingsOfOneNameReadTheSame) {
  const struct {
    const char16_t* text;
    const char16_t* folded;
  } cases[] = {
      {u"\u0634\u0631\u0643\u062A vov", u"\u0634\u0631\u06A9\u062A vov"},  // Arabic kaf
      {u"\u0634\u0631\u06A9\u062A vov", u"\u0634\u0631\u06A9\u062A vov"},  // Persian kaf stays
      {u"\u0639\u0644\u064A", u"\u0639\u0644\u06CC"},                      // Arabic yeh
      {u"\u0645\u0648\u0633\u0649", u"\u0645\u0648\u0633\u06CC"},          // alef maksura
      {u"\u0647\u0627\u06CC", u"\u0647\u0627\u06CC"},                      // Persian yeh stays
      // Other letters, digits, the non-joiner and Latin text are left as they are.
      {u"\u06AF\u0631\u0648\u0647\u200C\u0647\u0627 12 VoV", u"\u06AF\u0631\u0648\u0647\u200C\u0647\u0627 12 VoV"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(FoldKafYeh(text), QString::fromUtf16(c.folded)) << text.toStdString();
  }
  EXPECT_EQ(FoldKafYeh(QString::fromUtf16(u"\u0634\u0631\u0643\u062A vov")),
            FoldKafYeh(QString::fromUtf16(u"\u0634\u0631\u06A9\u062A vov")));
}

}  // namespace
}  // namespace common
