// The questions flash countdown keeps time: a series of ten questions at
// 5 s (five elementary powers and five powers of ten), shown and painted
// offscreen while two threads spin, each question's time on the board taken
// from the show's own signals with a steady clock. Run under
// `taskset -c 0,1` it is a busy two-core machine. Prints each question's
// error, then one line for scripts/bench.sh:
//   worst_error_ms=W mean_error_ms=M skipped=S repeated=R
// (S steps never reached, a question or the end; R reached more than once).
#include "app/flashshow.h"
#include "sheets/flash.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int kSeconds = 5;
constexpr const char* kCode = "QFP1F5PNF5_O070319";

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start, Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t - start).count();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // The load: two threads that never sleep.
    std::atomic<bool> done{false};
    std::vector<std::thread> spinners;
    for (int i = 0; i < 2; ++i)
        spinners.emplace_back([&done] {
            volatile double x = 1;
            while (!done.load(std::memory_order_relaxed))
                x = std::sqrt(x + 1.0);
        });

    const vx::FlashSeries series = vx::GenerateFlash(kCode);
    const int n = static_cast<int>(series.questions.size());
    FlashShow show({series}, {.seconds = kSeconds});
    show.resize(1366, 768);
    show.show();

    const Clock::time_point start = Clock::now();
    std::vector<std::vector<double>> shown(static_cast<std::size_t>(n) + 1);
    // The show's countdown starts again on this clock: question 1 from now.
    show.setClock([start] {
        return static_cast<qint64>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    });
    shown[0].push_back(0);
    QObject::connect(&show, &FlashShow::questionStarted, [&](int index) {
        shown[static_cast<std::size_t>(index)].push_back(MsSince(start, Clock::now()));
    });
    QObject::connect(&show, &FlashShow::ended, [&] {
        shown[static_cast<std::size_t>(n)].push_back(MsSince(start, Clock::now()));
        app.quit();
    });
    // Never wait for ever: twice the series' time.
    QTimer::singleShot(2 * n * kSeconds * 1000, &app, [&app] { app.exit(2); });
    const int status = app.exec();
    done = true;
    for (std::thread& t : spinners)
        t.join();

    int skipped = 0;
    int repeated = 0;
    double worst = 0;
    double sum = 0;
    int measured = 0;
    for (int i = 0; i <= n; ++i) {
        const std::vector<double>& times = shown[static_cast<std::size_t>(i)];
        skipped += times.empty();
        repeated += times.size() > 1;
    }
    for (int i = 0; i < n; ++i) {
        const auto& from = shown[static_cast<std::size_t>(i)];
        const auto& to = shown[static_cast<std::size_t>(i) + 1];
        if (from.empty() || to.empty()) {
            std::printf("question %2d: not measured\n", i + 1);
            continue;
        }
        const double error = (to.front() - from.front()) - kSeconds * 1000.0;
        std::printf("question %2d: %8.1f ms on the board, error %+6.1f ms\n", i + 1,
                    to.front() - from.front(), error);
        worst = std::max(worst, std::abs(error));
        sum += std::abs(error);
        ++measured;
    }
    std::printf("worst_error_ms=%.1f mean_error_ms=%.1f skipped=%d repeated=%d\n", worst,
                measured ? sum / measured : 0.0, skipped, repeated);
    return status == 0 && skipped == 0 && repeated == 0 ? 0 : 1;
}
