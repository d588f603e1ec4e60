// swt4k20-cli: the configurator's headless companion for scripts and checks.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Commands.h"
#include "shell/Product.h"

#ifdef _WIN32
#include <windows.h>

#include "util/Encoding.h"
#endif

namespace {

// What a command printed must have reached its reader: a full disk behind the output is an error,
// not a success. The C standard does not say that a failed fwrite sets errno; the stream's error
// flag tells that a write failed, and errno is the reason only when the final fflush fails.
bool OutputWritten() {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  if (flushed && !std::ferror(stdout)) return true;
  const std::string reason = !flushed && errno != 0 ? std::strerror(errno) : "a write to it failed";
  std::fprintf(stderr, "Cannot write the output: %s.\n", reason.c_str());
  return false;
}

int Run(int argc, char** argv) {
  CLI::App app{"SWT4K20 configurator, command-line companion (" + swt::kSW_Desc + ")"};
  app.set_version_flag("--version", "swt4k20-cli " + swt::kSW_Version);
  app.require_subcommand(0, 1);
  int exitStatus = 0;
  swt::cli::AddExportLngCommand(app, exitStatus);
  swt::cli::AddBuildCommand(app, exitStatus);
  swt::cli::AddDumpBankCommand(app, exitStatus);
  swt::cli::AddCheckCommand(app, exitStatus);
  swt::cli::AddEsiCommand(app, exitStatus);
  swt::cli::AddEtherCATCommand(app, exitStatus);
  swt::cli::AddMapCommand(app, exitStatus);
  CLI11_PARSE(app, argc, argv);
  if (app.get_subcommands().empty()) std::fputs(app.help().c_str(), stdout);
  return OutputWritten() ? exitStatus : 1;
}

}  // namespace

#ifdef _WIN32

// Windows hands narrow arguments over in the ANSI code page, where a configuration named "Anlage ü"
// or "中文" is lost: the arguments are taken as UTF-16 and made UTF-8, the program's own text.
// What the program prints is UTF-8 too, so a console shows it in that code page while it runs.
int wmain(int argc, wchar_t** wargv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(swt::Utf8FromWide(wargv[i]));
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const UINT consoleCodePage = GetConsoleOutputCP();
  if (consoleCodePage != 0) SetConsoleOutputCP(CP_UTF8);
  const int status = Run(argc, argv.data());
  std::fflush(stderr);
  if (consoleCodePage != 0) SetConsoleOutputCP(consoleCodePage);
  return status;
}

#else

int main(int argc, char** argv) { return Run(argc, argv); }

#endif
