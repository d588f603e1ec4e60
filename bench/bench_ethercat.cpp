// Loading and saving EtherCAT configurations: each distinct ESI file decoded once, slaves sharing
// what they only read, a drive's 35,000 CoE objects kept packed, the file written and read as fast
// as its size allows. The goals, measured as ratios within one run (the machine is shared):
//
//   Load/EL30xx/100: loading 100 slaves of Beckhoff EL30xx.xml costs at most 2 x (one DecodeESI +
//     PrepareDevice of that file); its peak heap at most 2 x (one decoded file + the slaves' lists).
//     "One decoded file" is what decoding it takes at its peak (the parsed document beside the
//     model it becomes: the model alone is a quarter of that); the slaves' lists are what the
//     loaded list holds beyond one slave. 1 and 10 slaves are shown beside it, each with all slaves
//     of one device ("same") and with the slaves spread over the file's devices ("mixed").
//   Drive/PrepareDevice: at most 3 x a bare pugixml parse of the generated drive ESI, holding at
//     most 2 MB per slave.
//   Drive20/Save: saving 20 such slaves costs at most 2 x writing the same bytes to a file.
//   Drive20/Load: loading them at most 2 x (a bare parse of the saved file + one DecodeESI).
//
// The heap is counted by this program's operator new and pugixml's allocation functions. The goals
// are printed at the end from the fastest repetition: run with --benchmark_repetitions=3.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "EsiGenerator.h"
#include "ethercat/AddSlave.h"
#include "ethercat/EtherCATMasterFile.h"
#include "lang/TextTable.h"
#include "project/Project.h"
#include "util/Files.h"

namespace fs = std::filesystem;

// ---- Heap counting ------------------------------------------------------------------------------

namespace heap {

std::atomic<size_t> current{0};
std::atomic<size_t> peak{0};
constexpr size_t kHeader = 16;  // keeps the block's size and the alignment of malloc

void* Alloc(size_t n) {
  void* p = std::malloc(n + kHeader);
  if (!p) return nullptr;
  *static_cast<size_t*>(p) = n;
  const size_t now = current.fetch_add(n) + n;
  size_t seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
  return static_cast<char*>(p) + kHeader;
}

void Free(void* p) {
  if (!p) return;
  void* block = static_cast<char*>(p) - kHeader;
  current.fetch_sub(*static_cast<size_t*>(block));
  std::free(block);
}

// The heap held and the highest heap reached since the scope began, above what was held then.
class Scope {
 public:
  Scope() : base_(current.load()) { peak.store(base_); }
  double HeldMB() const { return (static_cast<double>(current.load()) - static_cast<double>(base_)) / (1 << 20); }
  double PeakMB() const { return static_cast<double>(peak.load() - base_) / (1 << 20); }

 private:
  size_t base_;
};

}  // namespace heap

void* operator new(size_t n) {
  if (void* p = heap::Alloc(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { heap::Free(p); }
void operator delete[](void* p) noexcept { heap::Free(p); }
void operator delete(void* p, size_t) noexcept { heap::Free(p); }
void operator delete[](void* p, size_t) noexcept { heap::Free(p); }

namespace {

using namespace swt;
using namespace swt::ethercat;

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void Fail(benchmark::State& state, const std::string& message) { state.SkipWithError(message.c_str()); }

// A configuration folder with `esi` in its ESI_Files and `slaves` slaves of it saved.
struct Fixture {
  fs::path dir;
  fs::path esi;
};

Fixture MakeConfiguration(const fs::path& dir, const fs::path& esiSource, int slaves, bool mixed, int coeSettings) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  const TextTable texts;
  const EsiImport import = ImportEsiFile(dir, esiSource, texts);
  if (!import.status.ok()) {
    std::fprintf(stderr, "%s\n", import.status.message().c_str());
    std::exit(1);
  }
  DevList list;
  for (int i = 0; i < slaves; ++i) {
    const int device = mixed ? i % static_cast<int>(import.devices.size()) : 0;
    auto s = MakeSlave(import, device);
    s->NodeAddress = std::to_string(1001 + i);
    for (int k = 0; k < coeSettings && static_cast<size_t>(k) < s->COE_Objects_List.size(); ++k) {
      TCoESettings c;
      c.Enable = true;
      c.PositionRead = std::to_string(k);
      c.BitAddressRead = "0";
      c.TimeRead = "100";
      s->COE_Objects_List.SetSettings(static_cast<size_t>(k) * 97 % s->COE_Objects_List.size(), c);
    }
    list.push_back(std::move(s));
  }
  const Status st = WriteEtherCATMaster(Set_Files(dir).EtherCAT_Master_File, list);
  if (!st.ok()) {
    std::fprintf(stderr, "%s\n", st.message().c_str());
    std::exit(1);
  }
  return {dir, EsiFilesDir(dir) / esiSource.filename()};
}

// ---- The benchmarks -----------------------------------------------------------------------------

void BareParse(benchmark::State& state, fs::path path) {
  for (auto _ : state) {
    auto doc = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result r = doc->load_file(path.c_str());
    if (!r) Fail(state, r.description());
    benchmark::DoNotOptimize(doc->first_child());
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["file_MB"] = static_cast<double>(fs::file_size(path)) / (1 << 20);
}

void DecodeESI(benchmark::State& state, fs::path path) {
  for (auto _ : state) {
    auto s = std::make_unique<TESI_File>();
    const Status st = s->DecodeESI(path, path.parent_path());
    if (!st.ok()) Fail(state, st.message());
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
}

// One slave as the dialog's Add makes it: decoded and prepared alone.
void DecodeAndPrepare(benchmark::State& state, fs::path path) {
  double held = 0, peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const heap::Scope scope;
    state.ResumeTiming();
    auto s = std::make_unique<TESI_File>();
    const Status st = s->DecodeESI(path, path.parent_path());
    if (!st.ok()) Fail(state, st.message());
    s->DeviceIndex = 0;
    s->PrepareDevice();
    state.PauseTiming();
    held = scope.HeldMB();
    peak = scope.PeakMB();
    s.reset();
    state.ResumeTiming();
  }
  state.counters["held_MB"] = held;
  state.counters["peak_MB"] = peak;
}

void Load(benchmark::State& state, fs::path dir) {
  double held = 0, peak = 0;
  size_t slaves = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const heap::Scope scope;
    state.ResumeTiming();
    Loaded<DevList> load = Load_Configuration(dir);
    state.PauseTiming();
    if (!load.ok()) Fail(state, load.problems.front());
    held = scope.HeldMB();
    peak = scope.PeakMB();
    slaves = load.value.size();
    load.value.clear();
    state.ResumeTiming();
  }
  state.counters["slaves"] = static_cast<double>(slaves);
  state.counters["held_MB"] = held;
  state.counters["peak_MB"] = peak;
}

// A fresh slave of the decoded drive file prepared alone (deriving its own lists), then a second
// one sharing them, as a load makes it.
void PrepareDrive(benchmark::State& state, fs::path path) {
  TESI_File decoded;
  const Status st = decoded.DecodeESI(path, path.parent_path());
  if (!st.ok()) return Fail(state, st.message());
  double alone = 0, sharing = 0;
  size_t objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const heap::Scope scope;
    auto s = std::make_unique<TESI_File>();
    s->UseDecodedFile(decoded.EtherCATInfo, decoded.ESIFileName);
    s->DeviceIndex = 0;
    state.ResumeTiming();
    s->PrepareDevice();
    state.PauseTiming();
    alone = scope.HeldMB();
    objects = s->COE_Objects_List.size();
    const heap::Scope second;
    auto t = std::make_unique<TESI_File>();
    t->UseDecodedFile(decoded.EtherCATInfo, decoded.ESIFileName);
    t->DeviceIndex = 0;
    t->ShareDeviceLists(s->DeviceLists());
    t->PrepareDevice();
    sharing = second.HeldMB();
    t.reset();
    s.reset();
    state.ResumeTiming();
  }
  state.counters["coe_objects"] = static_cast<double>(objects);
  state.counters["slave_MB"] = alone;
  state.counters["sharing_slave_MB"] = sharing;
}

void WriteBytes(benchmark::State& state, fs::path dir) {
  const Loaded<DevList> load = Load_Configuration(dir);
  const std::string bytes = EtherCATMasterXml(load.value);
  const fs::path file = dir / "same-bytes.xml";
  for (auto _ : state) {
    const Status st = WriteFileAtomic(file, bytes);
    if (!st.ok()) Fail(state, st.message());
  }
  fs::remove(file);
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / (1 << 20);
}

void Save(benchmark::State& state, fs::path dir) {
  const Loaded<DevList> load = Load_Configuration(dir);
  const fs::path file = Set_Files(dir).EtherCAT_Master_File;
  double peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const heap::Scope scope;
    state.ResumeTiming();
    const Status st = WriteEtherCATMaster(file, load.value);
    if (!st.ok()) Fail(state, st.message());
    state.PauseTiming();
    peak = scope.PeakMB();
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = peak;
}

// ---- The goals ----------------------------------------------------------------------------------

// Collects the fastest run of each benchmark, printed as ratios against the goals at the end.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // Single runs, or the "min" of repetitions when only the aggregates are reported.
      if (r.error_occurred || (r.run_type == Run::RT_Aggregate && r.aggregate_name != "min")) continue;
      const std::string name = r.run_name.function_name;
      const double unit = benchmark::GetTimeUnitMultiplier(r.time_unit);
      const double wall = r.GetAdjustedRealTime() / unit, cpu = r.GetAdjustedCPUTime() / unit;
      auto it = best_.find(name);
      if (it == best_.end()) {
        best_[name] = {wall, cpu, r.counters};
      } else {
        if (wall < it->second.wall) it->second = {wall, std::min(cpu, it->second.cpu), r.counters};
        it->second.cpu = std::min(cpu, it->second.cpu);
      }
    }
  }

  // Each ratio from wall-clock times, then from processor times (in brackets): on a machine shared
  // with other work the processor times are the steadier; the wall-clock times include the waits
  // for the disk.
  void Goals() const {
    std::printf("\nGoals, from the fastest repetition of each benchmark (wall clock [processor]):\n");
    auto wall = [&](const std::string& n) { return Get(n).wall * 1e3; };
    auto cpu = [&](const std::string& n) { return Get(n).cpu * 1e3; };
    auto c = [&](const std::string& n, const char* counter) {
      const auto& counters = Get(n).counters;
      const auto it = counters.find(counter);
      return it == counters.end() ? 0.0 : static_cast<double>(it->second);
    };
    const std::string once = "EL30xx/DecodeAndPrepare";
    const double oncePeak = c(once, "peak_MB");
    std::printf("  %-22s %7.1f ms [%6.1f]; peak %.1f MB, held %.1f MB\n", once.c_str(), wall(once), cpu(once), oncePeak,
                c(once, "held_MB"));
    for (const char* kind : {"same", "mixed"}) {
      for (const int n : {1, 10, 100}) {
        const std::string name = std::string("Load/EL30xx/") + kind + "/" + std::to_string(n);
        // The slaves' lists: what the loaded list holds beyond the one decoded file.
        const double lists = c(name, "held_MB") - c(once, "held_MB");
        std::printf("  %-22s %7.1f ms [%6.1f] = %5.2f x [%5.2f x] DecodeESI+PrepareDevice%s; peak %5.1f MB = %4.2f x "
                    "(peak of one decode %.1f MB + the slaves' lists %.1f MB)%s\n",
                    name.c_str(), wall(name), cpu(name), wall(name) / wall(once), cpu(name) / cpu(once),
                    n == 100 ? " (goal <= 2)" : "", c(name, "peak_MB"), c(name, "peak_MB") / (oncePeak + lists), oncePeak,
                    lists, n == 100 ? " (goal <= 2)" : "");
      }
    }
    const std::string prepare = "Drive/PrepareDevice", parse = "Drive/BareParse";
    std::printf("  %-22s %7.1f ms [%6.1f] = %5.2f x [%5.2f x] a bare parse of the drive ESI (goal <= 3); %.2f MB per "
                "slave (goal <= 2 MB), %.3f MB for a slave sharing the lists; %.0f CoE objects\n",
                prepare.c_str(), wall(prepare), cpu(prepare), wall(prepare) / wall(parse), cpu(prepare) / cpu(parse),
                c(prepare, "slave_MB"), c(prepare, "sharing_slave_MB"), c(prepare, "coe_objects"));
    const std::string save = "Drive20/Save", write = "Drive20/WriteBytes";
    std::printf("  %-22s %7.1f ms [%6.1f] = %5.2f x [%5.2f x] writing the same %.0f MB (goal <= 2); peak %.1f MB\n",
                save.c_str(), wall(save), cpu(save), wall(save) / wall(write), cpu(save) / cpu(write), c(write, "file_MB"),
                c(save, "peak_MB"));
    const std::string load = "Drive20/Load";
    const double baseWall = wall("Drive20/BareParse") + wall("Drive/DecodeESI");
    const double baseCpu = cpu("Drive20/BareParse") + cpu("Drive/DecodeESI");
    std::printf("  %-22s %7.1f ms [%6.1f] = %5.2f x [%5.2f x] (a bare parse of the file + one DecodeESI) (goal <= 2); "
                "peak %.0f MB\n",
                load.c_str(), wall(load), cpu(load), wall(load) / baseWall, cpu(load) / baseCpu, c(load, "peak_MB"));
  }

 private:
  struct Best {
    double wall = 0;
    double cpu = 0;
    benchmark::UserCounters counters;
  };
  const Best& Get(const std::string& name) const {
    static const Best none;
    const auto it = best_.find(name);
    return it == best_.end() ? none : it->second;
  }
  std::map<std::string, Best> best_;
};

}  // namespace

int main(int argc, char** argv) {
  pugi::set_memory_management_functions(heap::Alloc, heap::Free);
  const fs::path data = fs::path(SWT_BENCH_DATA_DIR) / "ethercat";
  const fs::path el30xx = fs::path(SWT_ESI_SAMPLES_DIR) / "Beckhoff EL30xx.xml";
  fs::create_directories(data);
  const fs::path drive = data / "generated-drive.xml";
  if (!WriteFileAtomic(drive, bench::GenerateDriveEsi()).ok()) return 1;

  std::printf("Writing the configurations into %s ...\n", data.c_str());
  auto reg = [](const std::string& name, auto fn, auto arg) {
    return benchmark::RegisterBenchmark(name.c_str(), fn, arg)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
  };
  reg("EL30xx/DecodeAndPrepare", DecodeAndPrepare, el30xx);
  for (const bool mixed : {false, true}) {
    for (const int n : {1, 10, 100}) {
      const std::string kind = mixed ? "mixed" : "same";
      const Fixture f = MakeConfiguration(data / ("EL30xx-" + kind + "-" + std::to_string(n)), el30xx, n, mixed, 0);
      reg("Load/EL30xx/" + kind + "/" + std::to_string(n), Load, f.dir);
    }
  }
  reg("Drive/BareParse", BareParse, drive);
  reg("Drive/DecodeESI", DecodeESI, drive);
  reg("Drive/PrepareDevice", PrepareDrive, drive);
  const Fixture drives = MakeConfiguration(data / "drive-20", drive, 20, false, 200);
  reg("Drive20/WriteBytes", WriteBytes, drives.dir)->Iterations(3);
  reg("Drive20/Save", Save, drives.dir)->Iterations(3);
  reg("Drive20/BareParse", BareParse, Set_Files(drives.dir).EtherCAT_Master_File)->Iterations(3);
  reg("Drive20/Load", Load, drives.dir)->Iterations(3);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Goals();
  benchmark::Shutdown();
  return 0;
}
