#pragma once
// Starting the download tool and waiting for it.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "update/WaitHooks.h"

namespace swt {

namespace fs = std::filesystem;

// Starts programs and tells whether the last one started still runs.
class IProgramStarter {
 public:
  virtual ~IProgramStarter() = default;
  // Starts `program` in `workingDir` with the blank-separated `parameters`; `hidden` asks for no
  // window where the system has windows. False when the program could not be started.
  virtual bool Start(const fs::path& program, const std::string& parameters, bool hidden,
                     const fs::path& workingDir) = 0;
  // Whether the program of the last successful Start is still running.
  virtual bool Running() = 0;
  // Why the last Start failed, for the user ("No such file or directory"); empty when unknown.
  virtual std::string LastStartError() const { return {}; }
};

// The real starter: a child process of this program that is never stopped by it.
class ProcessStarter final : public IProgramStarter {
 public:
  ProcessStarter() = default;
  ~ProcessStarter() override;
  ProcessStarter(const ProcessStarter&) = delete;
  ProcessStarter& operator=(const ProcessStarter&) = delete;

  bool Start(const fs::path& program, const std::string& parameters, bool hidden,
             const fs::path& workingDir) override;
  bool Running() override;
  std::string LastStartError() const override { return lastError_; }

  // Process id of the last program started (0 before any).
  long LastProcessId() const { return lastPid_; }

 private:
  void ReapFinished();

  long lastPid_ = 0;
  bool lastRunning_ = false;
  std::string lastError_;
  std::vector<long> unreaped_;  // children that ran past a wait; reaped once they end
#ifdef _WIN32
  void* lastHandle_ = nullptr;
#endif
};

// The download tool in the executable's folder.
fs::path DownloadToolPath(const fs::path& exeDir);

// How long an update waits for the download tool.
constexpr std::chrono::milliseconds kProgramWaitLimit{150000};

enum class ProgramWait {
  NotStarted,  // the program could not be started
  Ended,       // it ended within the limit
  TimeUp,      // it still runs; it is left running
};

// Starts `program` (in `workingDir`) and polls for its end every 10 ms, letting the user
// interface paint, until it ends or `limit` has passed. The program is never stopped and its exit
// code is not looked at.
ProgramWait Start_Program(IProgramStarter& starter, const fs::path& program, const std::string& parameters,
                          bool hidden, const fs::path& workingDir, const WaitHooks& hooks,
                          std::chrono::milliseconds limit = kProgramWaitLimit);

}  // namespace swt
