/*
 * Checks how StringFormatters takes a host and port apart and turns board names into codes, with
 * the expected result beside each input.
 */
#include "core/text/string_formatters.h"

#include <gtest/gtest.h>

using namespace tiller;

TEST(StringFormatters, HostAndPort) {
  struct Case {
    const char* text;
    std::optional<QString> host;
    std::optional<QString> port;
  };
  // The port may be left out, but a bad part voids both results: host:80a yields no host either.
  // The trailing newline is tried because $ in a regular expression also matches before one.
  const Case cases[] = {
      {"trade.example-1.co.id:8088", "trade.example-1.co.id", "8088"},
      {"my_host", "my_host", std::nullopt},
      {"host:", std::nullopt, std::nullopt},
      {":8088", std::nullopt, std::nullopt},
      {"host:80a", std::nullopt, std::nullopt},
      {"ws://host:1", std::nullopt, std::nullopt},
      {"host name:1", std::nullopt, std::nullopt},
      {"host:1\n", std::nullopt, std::nullopt},
      {"h\u00f6st:1", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringFormatters::extractIP(QString::fromUtf8(c.text)), c.host) << c.text;
    EXPECT_EQ(StringFormatters::extractPort(QString::fromUtf8(c.text)), c.port) << c.text;
  }
}

TEST(StringFormatters, BoardToInt) {
  // Case is ignored, and unknown or empty text gets -1, the same code as ALL.
  const std::pair<const char*, int> cases[] = {{"ALL", -1}, {"RG", 0}, {"rg", 0}, {"Tn", 1},
                                               {"NG", 2},   {"XX", -1}, {"", -1}};
  for (const auto& [text, code] : cases) EXPECT_EQ(StringFormatters::formatAllBoardBoardtoInt(text), code) << text;
}
