/*
 * Turns a calendar schedule into compact JSON and back, keeping no state between calls. Stored
 * text passes through json::parse into fromJson, which picks out the six known fields, and
 * toJsonText runs writeJson over a fresh string. Other keys have no place in the struct, so a
 * schedule read and written again loses them.
 */
#include "models/calendar_schedule.h"

#include "json/field_reader.h"
#include "json/reader.h"
#include "json/writer.h"

namespace kivora {

namespace {

// Once the object is there, both `hour` and `minute` are required, so half a time is an error
// rather than a guess.
std::optional<TimeOfDay> readTime(const json::FieldReader &r, std::string_view key)
{
    const json::Value *v = r.optionalObject(key);
    if (!v)
        return std::nullopt;
    const json::JsonPath path = r.path().key(key);
    const json::FieldReader time(*v, path);
    return TimeOfDay{int(time.requiredInteger("hour")), int(time.requiredInteger("minute"))};
}

void writeTime(json::Writer &w, std::string_view key, const std::optional<TimeOfDay> &t)
{
    // The key is written even without a time: 9:05 becomes {"hour":9,"minute":5} and an unset time
    // null, so the record has the same six keys either way.
    w.key(key);
    if (!t)
        return w.null();
    w.beginObject();
    w.key("hour");
    w.integer(t->hour);
    w.key("minute");
    w.integer(t->minute);
    w.endObject();
}

} // namespace

CalendarSchedule CalendarSchedule::fromJson(const json::Value &value, const json::JsonPath &path)
{
    const json::FieldReader r(value, path);
    CalendarSchedule s;
    s.id = r.requiredString("id");
    s.title = r.requiredString("title");
    s.startTime = readTime(r, "startTime");
    s.endTime = readTime(r, "endTime");
    s.colorIndex = r.integer("colorIndex", 0);
    s.reminderMinutes = r.integerList("reminderMinutes");
    return s;
}

CalendarSchedule CalendarSchedule::fromJsonText(std::string_view text)
{
    return fromJson(json::parse(text));
}

void CalendarSchedule::writeJson(json::Writer &w) const
{
    w.beginObject();
    w.key("id");
    w.string(id);
    w.key("title");
    w.string(title);
    writeTime(w, "startTime", startTime);
    writeTime(w, "endTime", endTime);
    w.key("colorIndex");
    w.integer(colorIndex);
    w.key("reminderMinutes");
    w.beginArray();
    for (std::int64_t m : reminderMinutes)
        w.integer(m);
    w.endArray();
    w.endObject();
}

std::string CalendarSchedule::toJsonText() const
{
    std::string out;
    json::Writer w(out);
    writeJson(w);
    return out;
}

} // namespace kivora
