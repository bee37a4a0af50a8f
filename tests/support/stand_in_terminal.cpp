// Stands in for the terminal in the updater's end-to-end test: notes that it
// started (its pid and folder) in "stand-in.log" of its working directory,
// then stays up until it is ended, at most a minute.
#include <unistd.h>

#include <cstdio>

int main() {
  if (FILE* f = std::fopen("stand-in.log", "a")) {
    char cwd[4096] = {};
    std::fprintf(f, "started %d %s\n", static_cast<int>(getpid()), getcwd(cwd, sizeof cwd) ? cwd : "?");
    std::fclose(f);
  }
  for (int i = 0; i < 600; ++i) usleep(100000);
  return 0;
}
