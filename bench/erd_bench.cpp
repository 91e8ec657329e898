// SQL generation from a large diagram, once per dialect: the result dialog waits for it; and
// the way back, the same SQL imported into a diagram, which the import dialog waits for.

#include "erd/sql_generator.h"
#include "erd/sql_import.h"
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

// Kivora's own SQL of the 300-table diagram read back in each dialect: 300 tables, 75 join
// tables and 225 relation notes, through PostgreSQL's parser, SQLite itself or the tolerant
// reader.
void BM_SqlImport300Tables(benchmark::State &state)
{
    const SqlDbType type = allSqlDbTypes[state.range(0)];
    const std::string sql = _generateSqlFromErd(bench::largeErdDiagram(), type);
    std::size_t tables = 0;
    for (auto _ : state) {
        ErdIdSource ids([] { return std::int64_t{0}; });
        SqlImportResult result = importSqlSchema(sql, type, ids);
        tables = result.tableCount();
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(std::string(sqlDbTypeName(type)) + ", " + std::to_string(sql.size()) +
                   " bytes, " + std::to_string(tables) + " tables");
}
BENCHMARK(BM_SqlImport300Tables)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace
