// One Execute round trip against an engine side that answers at once, with
// a connection per request (as the debugger runs) and with one kept
// connection, beside two floors measured in the same run:
//   PingPongFloor      a process-shared mutex + condition variable ping-pong
//                      between two processes through a shared block;
//   OpenMapCloseFloor  opening, mapping, touching once, unmapping and closing
//                      four small objects in the engine objects' folder.
// Goals: Kept <= 1.5 x PingPongFloor; PerRequest <= Kept + 1.5 x OpenMapCloseFloor.
//
// Besides wall and CPU time of this process, the two-process benchmarks
// report the other process's processor time per iteration as "peer_cpu"
// (in seconds), which other load on the machine disturbs less than the wall
// time: compare CPU + peer_cpu.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "engine/CommandRunner.h"
#include "engine/EngineHost.h"
#include "engine/EngineProcess.h"
#include "platform/SharedObject.h"

namespace {

pid_t enginePid = 0;  // the engine process serving GameName()

// Processor time used so far by process `pid`, in seconds.
double ProcessCpu(pid_t pid) {
  clockid_t clock;
  timespec t{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0) return 0;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void ReportPeerCpu(benchmark::State& state, double seconds) {
  state.counters["peer_cpu"] = benchmark::Counter(seconds, benchmark::Counter::kAvgIterations);
}

const std::string& GameName() {
  static const std::string name = "benchengine" + std::to_string(::getpid());
  return name;
}

// The request text that, with "execute\n" and the terminating zero, makes a
// request of `bytes` bytes.
std::string TextFor(int64_t bytes) { return std::string(static_cast<size_t>(bytes) - 9, 'x'); }

void RunExecute(benchmark::State& state, bool perRequest) {
  engine::CommandRunner runner(GameName());
  runner.SetConnectPerRequest(perRequest);
  const std::string text = TextFor(state.range(0));
  std::string reply;
  const double engineStart = ProcessCpu(enginePid);
  for (auto _ : state) {
    if (!runner.Execute(text, reply, true)) {
      state.SkipWithError(reply.c_str());
      break;
    }
  }
  ReportPeerCpu(state, ProcessCpu(enginePid) - engineStart);
}

void BM_ExecutePerRequest(benchmark::State& state) { RunExecute(state, true); }
void BM_ExecuteKept(benchmark::State& state) { RunExecute(state, false); }
BENCHMARK(BM_ExecutePerRequest)->Arg(64)->Arg(4096);
BENCHMARK(BM_ExecuteKept)->Arg(64)->Arg(4096);

struct PingPong {
  pthread_mutex_t mutex;
  pthread_cond_t changed;
  unsigned turn;  // 0 idle, 1 ping waiting for an answer, 2 answered, 3 stop
};

void BM_PingPongFloor(benchmark::State& state) {
  void* memory = ::mmap(nullptr, sizeof(PingPong), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  auto* block = static_cast<PingPong*>(memory);
  pthread_mutexattr_t ma;
  pthread_mutexattr_init(&ma);
  pthread_mutexattr_setpshared(&ma, PTHREAD_PROCESS_SHARED);
  pthread_mutex_init(&block->mutex, &ma);
  pthread_condattr_t ca;
  pthread_condattr_init(&ca);
  pthread_condattr_setpshared(&ca, PTHREAD_PROCESS_SHARED);
  pthread_cond_init(&block->changed, &ca);
  block->turn = 0;
  pid_t child = ::fork();
  if (child == 0) {
    pthread_mutex_lock(&block->mutex);
    for (;;) {
      while (block->turn != 1 && block->turn != 3) pthread_cond_wait(&block->changed, &block->mutex);
      if (block->turn == 3) break;
      block->turn = 2;
      pthread_cond_broadcast(&block->changed);
    }
    pthread_mutex_unlock(&block->mutex);
    ::_exit(0);
  }
  const double childStart = ProcessCpu(child);
  for (auto _ : state) {
    pthread_mutex_lock(&block->mutex);
    block->turn = 1;
    pthread_cond_broadcast(&block->changed);
    while (block->turn != 2) pthread_cond_wait(&block->changed, &block->mutex);
    pthread_mutex_unlock(&block->mutex);
  }
  ReportPeerCpu(state, ProcessCpu(child) - childStart);
  pthread_mutex_lock(&block->mutex);
  block->turn = 3;
  pthread_cond_broadcast(&block->changed);
  pthread_mutex_unlock(&block->mutex);
  ::waitpid(child, nullptr, 0);
  ::munmap(memory, sizeof(PingPong));
}
BENCHMARK(BM_PingPongFloor);

void BM_OpenMapCloseFloor(benchmark::State& state) {
  std::string names[4];
  platform::SharedObject objects[4];
  std::string error;
  for (int i = 0; i < 4; ++i) {
    const std::string objectName = GameName() + "_floor" + std::to_string(i);
    if (!objects[i].Create(objectName, 4096, error) ||
        !platform::SharedObjectPath(objectName, names[i], error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  for (auto _ : state) {
    for (const std::string& name : names) {
      int fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
      void* data = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      benchmark::DoNotOptimize(*static_cast<volatile char*>(data));
      ::munmap(data, 4096);
      ::close(fd);
    }
  }
  for (int i = 0; i < 4; ++i) {
    objects[i].Close();
    platform::RemoveSharedObject(GameName() + "_floor" + std::to_string(i));
  }
}
BENCHMARK(BM_OpenMapCloseFloor);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  GameName();  // fix the name before the engine is forked
  const pid_t engine = enginePid = engine::StartEngineProcess(GameName(), 8192, [](std::string_view) {
    return engine::EngineReply{0, "ok"};
  });
  if (engine <= 0) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ::kill(engine, SIGTERM);
  ::waitpid(engine, nullptr, 0);
  for (const char* suffix : {"_mutex", "_request", "_result", "_mem"})
    platform::RemoveSharedObject(GameName() + suffix);
  return 0;
}
