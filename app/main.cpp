// lanerunner: the game's executable.
#include <cstdio>
#include <string>

#include "app/options.h"
#include "app/run.h"
#include "app/version.h"

int main(int argc, char** argv) {
  app::Options options;
  std::string error;
  if (!app::ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "lanerunner: %s\n\n%s", error.c_str(), app::Usage());
    return 2;
  }
  // Both flags are looked at once the parse has succeeded, so a malformed option beside --help
  // still exits with 2. Given together, help wins over the version.
  if (options.help) {
    std::fputs(app::Usage(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("lanerunner %s\n", app::Version());
    return 0;
  }
  return app::Run(options);
}
