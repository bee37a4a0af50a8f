#pragma once
// Shared by the benchmark programs.

#include "core/base/app_env.h"
#include "core/wire/message_cipher.h"

#include <cstdio>

namespace tiller::bench {

// Loads the shipped settings once, so enciphered packages use the message key.
inline void setUpKey() {
  static bool done = false;
  if (done) return;
  done = true;
  QString error;
  if (!AppEnv::init(&error)) std::fprintf(stderr, "%s\n", qPrintable(error));
  MessageCipher::resetShared();
}

}  // namespace tiller::bench
