// One sign-in's worth of users-file calls (prepare, list the users, read one digest) on a
// users file of 1,000 users: the first time in a process, when the key must be derived,
// and again, when the derived key is cached.
#include "accounts/settings.h"
#include "accounts/ui/prepare_users_file.h"
#include "accounts/users_file.h"
#include "app/state.h"
#include "platform/cipher_file.h"
#include "platform/files.h"
#include "platform/text.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace tarvano;

constexpr int kUsers = 1000;

QString userName(int i) { return QStringLiteral("用户%1").arg(i, 4, 10, QLatin1Char('0')); }

// A run directory holding a users file of kUsers users.
class UsersRunDir {
 public:
  UsersRunDir() {
    QString content;
    for (int i = 1; i <= kUsers; ++i)
      content += u'[' + userName(i) + QStringLiteral("]\r\n口令=") + QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0')) +
                 QStringLiteral("\r\n");
    files::setRunDirectory(dir_.path());
    if (!CipherFile::writeAll(dir_.path() + QStringLiteral("/system.dat"), UsersFilePassPhrase(), text::toGbk(content)))
      std::abort();  // nothing to measure
  }

 private:
  QTemporaryDir dir_;
};

void signInCalls(benchmark::State& state) {
  PrepareUsersFile();
  benchmark::DoNotOptimize(ReadUserPassword(userName(kUsers)));  // the last one: the longest search
  if (tarvano::state().UserNames.size() != kUsers) state.SkipWithError("users file not read");
}

void BM_SignInCalls_FirstInProcess(benchmark::State& state) {
  UsersRunDir run;
  for (auto _ : state) {
    state.PauseTiming();
    CipherFile::forgetDerivedKeys();
    state.ResumeTiming();
    signInCalls(state);
  }
}
BENCHMARK(BM_SignInCalls_FirstInProcess)->Unit(benchmark::kMillisecond);

void BM_SignInCalls_Again(benchmark::State& state) {
  UsersRunDir run;
  signInCalls(state);
  for (auto _ : state) signInCalls(state);
}
BENCHMARK(BM_SignInCalls_Again)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
