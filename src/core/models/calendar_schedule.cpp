#include "models/calendar_schedule.h"

#include "json/field_reader.h"

namespace kivora {

namespace {

std::optional<TimeOfDay> readTime(const json::FieldReader &r, std::string_view key)
{
    const json::Value *v = r.optionalObject(key);
    if (!v)
        return std::nullopt;
    const json::JsonPath path = r.path().key(key);
    const json::FieldReader time(*v, path);
    return TimeOfDay{int(time.requiredInteger("hour")), int(time.requiredInteger("minute"))};
}

json::Value writeTime(const std::optional<TimeOfDay> &t)
{
    if (!t)
        return {};
    json::Object o;
    o.append("hour", t->hour);
    o.append("minute", t->minute);
    return o;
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

json::Object CalendarSchedule::toJson() const
{
    json::Object o;
    o.append("id", id);
    o.append("title", title);
    o.append("startTime", writeTime(startTime));
    o.append("endTime", writeTime(endTime));
    o.append("colorIndex", colorIndex);
    json::Array reminders;
    reminders.reserve(reminderMinutes.size());
    for (std::int64_t m : reminderMinutes)
        reminders.emplace_back(m);
    o.append("reminderMinutes", std::move(reminders));
    return o;
}

} // namespace kivora
