/*
 * Builds the same diagram for the same table count: a grid of eight-column tables, then one
 * relation going out from each, tied to its two ends by ids derived from the table index.
 */
#include "erd_diagram.h"

#include <string>

namespace kivora::bench {

ErdCanvasData largeErdDiagram(int tables)
{
    ErdCanvasData data;
    data.entities.reserve(std::size_t(tables));
    for (int i = 0; i < tables; ++i) {
        const std::string n = std::to_string(i);
        ErdEntity e;
        e.id = "e" + n;
        e.name = "table_" + n;
        if (i % 3 == 0)
            e.comment = "업무 테이블 " + n;
        // Rows of 20 tables, 300 apart across and 420 down: table 21 lands at x 340, y 460.
        e.x = 40.0 + 300.0 * (i % 20);
        e.y = 40.0 + 420.0 * (i / 20);
        e.headerColorIndex = i % 8;
        e.fields = {
            {"f" + n + "_0", "id", "BIGINT", true, false, false, ""},
            {"f" + n + "_1", "name", "VARCHAR(100)", false, false, false, "이름"},
            {"f" + n + "_2", "email", "VARCHAR(255)", false, false, true, ""},
            {"f" + n + "_3", "owner_id", "BIGINT", false, true, true, ""},
            {"f" + n + "_4", "amount", "NUMBER(10,2)", false, false, true, ""},
            {"f" + n + "_5", "created_at", "TIMESTAMP", false, false, false, ""},
            {"f" + n + "_6", "Größe", "INT", false, false, true, ""},
            {"f" + n + "_7", "메모", "TEXT", false, false, true, ""},
        };
        data.entities.push_back(std::move(e));
    }
    for (int i = 0; i < tables; ++i) {
        // The modulo keeps the target among the ids made above. With 300 tables, 7 shares no
        // factor with 300, so each table is the target exactly once: table 299 points at 2094 %
        // 300 = 294.
        data.relations.push_back({"r" + std::to_string(i), "e" + std::to_string(i),
                                  "e" + std::to_string((i * 7 + 1) % tables),
                                  allErdRelationTypes[i % 4]});
    }
    return data;
}

} // namespace kivora::bench
