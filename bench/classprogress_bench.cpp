// The class progress table of a large school: 5000 listed students, 99
// levels and 20000 records. Opening builds the table from the statistics and
// hands it to the screen's model; re-sorting orders it by a level's state and
// by the last run, as a click on a heading does. The statistics pass itself
// (the level screen's, about 1 ms) is measured by bench-records.
#include "benchschool.h"

#include "levelscreen/classprogress.h"
#include "levelscreen/classprogressmodel.h"

#include <QTableView>
#include <benchmark/benchmark.h>

namespace {

vc::bench::BenchSchool& school()
{
    static vc::bench::BenchSchool s(5000);
    return s;
}

void BM_ClassProgressOpen(benchmark::State& bench)
{
    vc::AppState& state = *school().state;
    vc::ClassProgressModel model;
    QTableView view;
    view.setModel(&model);
    for (auto _ : bench) {
        model.setTable(vc::buildClassProgress(state, QStringLiteral("全学年")));
        benchmark::DoNotOptimize(model.rowCount());
    }
    bench.counters["rows"] = model.rowCount();
    bench.counters["columns"] = model.columnCount();
}
BENCHMARK(BM_ClassProgressOpen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ClassProgressResort(benchmark::State& bench)
{
    vc::ClassProgressModel model;
    QTableView view;
    view.setModel(&model);
    model.setTable(vc::buildClassProgress(*school().state, QStringLiteral("全学年")));
    int k = 0;
    for (auto _ : bench) {
        // A level column, then the last run, each way: never the order already there.
        switch (k++ % 4) {
        case 0: model.sort(vc::kProgressTotals + 40, Qt::AscendingOrder); break;
        case 1: model.sort(3, Qt::DescendingOrder); break;
        case 2: model.sort(vc::kProgressTotals + 40, Qt::DescendingOrder); break;
        default: model.sort(3, Qt::AscendingOrder); break;
        }
        benchmark::DoNotOptimize(model.shown().data());
    }
}
BENCHMARK(BM_ClassProgressResort)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
