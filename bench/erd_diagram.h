#pragma once

#include "erd/erd_canvas_data.h"

namespace kivora::bench {

// A large diagram: `tables` tables of eight columns (a primary key, a commented column, a
// foreign key, mixed nullability and types, a Hangul and a German name), a comment on every
// third table, set out 20 to a row 300 × 420 apart, and as many relations as tables, each to a
// table further on, cycling through the four cardinalities, so a quarter of them become join
// tables in SQL and the rest relation notes.
ErdCanvasData largeErdDiagram(int tables = 300);

} // namespace kivora::bench
