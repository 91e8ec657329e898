// SQL generation from a large diagram, once per dialect: the result dialog waits for it.

#include "erd/sql_generator.h"
#include "erd_diagram.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace kivora;

void BM_SqlFor300Entities(benchmark::State &state)
{
    static const ErdCanvasData data = bench::largeErdDiagram();
    const SqlDbType type = allSqlDbTypes[state.range(0)];
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string sql = _generateSqlFromErd(data, type);
        bytes = sql.size();
        benchmark::DoNotOptimize(sql);
    }
    state.SetLabel(std::string(sqlDbTypeName(type)) + ", " + std::to_string(bytes) + " bytes");
}
BENCHMARK(BM_SqlFor300Entities)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace
