// SQL generation from a large diagram, once per dialect: the result dialog waits for it.

#include "erd/sql_generator.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace kivora;

// 300 tables of seven columns (a primary key, a commented column, mixed nullability), a
// comment on every third table, and 300 relations that cycle through the four cardinalities,
// so a quarter of them become join tables and the rest relation notes.
ErdCanvasData diagramOf300Entities()
{
    constexpr int entityCount = 300;
    ErdCanvasData data;
    data.entities.reserve(entityCount);
    for (int i = 0; i < entityCount; ++i) {
        const std::string n = std::to_string(i);
        ErdEntity e;
        e.id = "e" + n;
        e.name = "table_" + n;
        if (i % 3 == 0)
            e.comment = "업무 테이블 " + n;
        e.x = 40.0 * (i % 20);
        e.y = 200.0 * (i / 20);
        e.headerColorIndex = i % 8;
        e.fields = {
            {"f" + n + "_0", "id", "BIGINT", true, false, false, ""},
            {"f" + n + "_1", "name", "VARCHAR(100)", false, false, false, "이름"},
            {"f" + n + "_2", "email", "VARCHAR(255)", false, false, true, ""},
            {"f" + n + "_3", "owner_id", "BIGINT", false, true, true, ""},
            {"f" + n + "_4", "amount", "NUMBER(10,2)", false, false, true, ""},
            {"f" + n + "_5", "created_at", "TIMESTAMP", false, false, false, ""},
            {"f" + n + "_6", "Größe", "INT", false, false, true, ""},
        };
        data.entities.push_back(std::move(e));
    }
    for (int i = 0; i < entityCount; ++i) {
        data.relations.push_back({"r" + std::to_string(i), "e" + std::to_string(i),
                                  "e" + std::to_string((i * 7 + 1) % entityCount),
                                  allErdRelationTypes[i % 4]});
    }
    return data;
}

void BM_SqlFor300Entities(benchmark::State &state)
{
    static const ErdCanvasData data = diagramOf300Entities();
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
