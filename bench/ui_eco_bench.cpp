// The opening browser on the offscreen platform, each figure from the input to the repainted
// window: opening the dialog to the first volume shown (tables cold and cached), switching
// volume, and one keystroke in the search field over the largest volume and over a synthetic
// volume of 2,000 groups.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include "application/fakes.h"
#include "infrastructure/services/eco_service.h"
#include "infrastructure/services/eco_volume_loader.h"
#include "presentation/views/eco_browser_dialog.h"
#include "presentation/views/hover_button.h"
#include "presentation/views/modal_overlay.h"

namespace {

using namespace corvina;

AssetLoader tables() {
    return AssetLoader(QStringLiteral(CORVINA_SOURCE_DIR));
}

// A shown window with an image of the same size. repaint() renders straight into the image, so the
// drawing is finished when it returns and does not wait for a paint event.
struct Window {
    Window() {
        widget.resize(1280, 800);
        widget.show();
        image.fill(Qt::black);
    }
    void repaint() {
        widget.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    QWidget widget;
    QImage image{1280, 800, QImage::Format_ARGB32_Premultiplied};
};

// EcoBrowserDialog::show returns the overlay, so the dialog has to be looked up among its
// descendants. The result is null when there is none, and the callers use it unchecked.
EcoBrowserDialog* dialogIn(QWidget* overlay) {
    for (QObject* o : overlay->findChildren<QObject*>()) {
        if (auto* d = dynamic_cast<EcoBrowserDialog*>(o)) return d;
    }
    return nullptr;
}

// Waits for the volume's answer from the thread pool and delivers it.
void arrive(EcoBrowserDialog* d) {
    // The pool must finish before events are processed, because the answer reaches the dialog
    // through this thread's event loop. The state is tested again after each pass.
    while (d->isLoading()) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}

void OpenToFirstVolume(benchmark::State& state) {
    const bool cold = state.range(0) == 1;
    testing::Harness h;
    Window window;
    auto service = std::make_unique<EcoService>(tables());
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            // A new service makes the next open read the tables again; making it is not timed. The
            // loader that referred to the old service ended with the previous iteration.
            service = std::make_unique<EcoService>(tables());
            state.ResumeTiming();
        }
        ThreadedEcoLoader loader(*service);
        ModalOverlay* overlay = EcoBrowserDialog::show(&window.widget, h.c(), loader);
        arrive(dialogIn(overlay));
        window.repaint();
        state.PauseTiming();
        // Closing is kept out of the figure, and the overlay goes while its loader still exists.
        delete overlay;
        state.ResumeTiming();
    }
    state.SetLabel(cold ? "tables read and grouped" : "tables cached");
}
BENCHMARK(OpenToFirstVolume)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void SwitchVolume(benchmark::State& state) {
    testing::Harness h;
    Window window;
    EcoService service(tables());
    ThreadedEcoLoader loader(service);
    ModalOverlay* overlay = EcoBrowserDialog::show(&window.widget, h.c(), loader);
    EcoBrowserDialog* d = dialogIn(overlay);
    arrive(d);
    // Two volumes in turn, so each click after the first asks for a different volume than the one
    // before.
    bool toC = true;
    for (auto _ : state) {
        d->volumeTab(toC ? "C" : "D")->click();
        arrive(d);
        window.repaint();
        toC = !toC;
    }
    // Deleted by hand because the loader and service are destroyed before the window, and the
    // dialog should not outlive them.
    delete overlay;
}
BENCHMARK(SwitchVolume)->Unit(benchmark::kMillisecond);

// Hands out one fixed volume at once.
class FixedLoader final : public EcoVolumeLoader {
  public:
    explicit FixedLoader(std::vector<EcoOpeningGroup> groups) : groups_(std::move(groups)) {}
    // Ignores the letter and calls done before returning, so each tab gets the same groups and
    // Keystroke needs no arrive().
    void byVolume(std::string, QObject*, Done done) override { done(groups_); }

  private:
    std::vector<EcoOpeningGroup> groups_;
};

std::vector<EcoOpeningGroup> largestVolume() {
    EcoService service(tables());
    std::vector<EcoOpeningGroup> largest;
    for (const std::string& letter : EcoService::volumes()) {
        auto groups = service.byVolume(letter);
        // Size is counted in groups, not openings. A volume that gives no result is skipped, and
        // on a tie the earlier one stays.
        if (groups && groups->size() > largest.size()) largest = std::move(*groups);
    }
    return largest;
}

std::vector<EcoOpeningGroup> syntheticVolume() {
    std::vector<EcoOpeningGroup> groups;
    for (int g = 0; g < 2000; ++g) {
        // The codes run from B00 to B99 and repeat every 100 groups: g = 137 gives B37. With five
        // lines each, the volume holds 10,000 openings.
        const std::string eco = "B" + std::to_string(g % 100 / 10) + std::to_string(g % 10);
        const std::string main = "Opening number " + std::to_string(g) + " Defence";
        EcoOpeningGroup group{eco, main, {}};
        for (int l = 0; l < 5; ++l) {
            group.openings.push_back({eco, main + ": Variation " + std::to_string(l),
                                      "1. e4 c5 2. Nf3 d6 3. d4 cxd4 4. Nxd4 Nf6 5. Nc3 a6"});
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

// Alternately types a letter and takes it back; each is one keystroke.
void Keystroke(benchmark::State& state, std::vector<EcoOpeningGroup> groups) {
    testing::Harness h;
    Window window;
    // Taken before the move below, which gives the vector's contents away.
    const std::size_t count = groups.size();
    FixedLoader loader(std::move(groups));
    ModalOverlay* overlay = EcoBrowserDialog::show(&window.widget, h.c(), loader);
    EcoBrowserDialog* d = dialogIn(overlay);
    QLineEdit* field = d->searchField();
    // Typed before timing starts, so the loop switches between "def" and "de" and the field never
    // runs empty. The synthetic names all contain "Defence".
    QTest::keyClicks(field, QStringLiteral("de"));
    // What a keystroke repaints: the field and the list.
    QWidget* list = d->list();
    // Large enough for either widget; both are drawn from the same corner, as the picture itself
    // is not used.
    QImage image(list->size().expandedTo(field->size()), QImage::Format_ARGB32_Premultiplied);
    const auto repaint = [&] {
        field->render(&image);
        list->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    };
    // One untimed repaint, so first-time drawing costs stay out of the loop.
    repaint();
    bool add = true;
    for (auto _ : state) {
        QTest::keyClick(field, add ? Qt::Key_F : Qt::Key_Backspace);
        repaint();
        add = !add;
    }
    state.counters["groups"] = static_cast<double>(count);
    delete overlay;
}
// The macro puts the argument inside the benchmark's function, so the volume is built anew for
// each run, before the timed loop, and not at program start.
BENCHMARK_CAPTURE(Keystroke, largest_volume, largestVolume())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Keystroke, synthetic_2000_groups, syntheticVolume())
    ->Unit(benchmark::kMillisecond);

}  // namespace
