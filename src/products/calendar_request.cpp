#include "products/calendar_request.h"

#include <cstdio>

#include "scan/parallel_scan.h"

namespace lunovis {

namespace {

CalendarRequestError fault(CalendarParameter parameter, std::string message) { return {parameter, std::move(message)}; }

std::string coordinatesText(const Place& place) {
    char text[48];
    std::snprintf(text, sizeof text, "%.4f,%.4f", place.latitude, place.longitude);
    return text;
}

CalendarRule ruleOf(const CalendarRequest& request, const CriterionEntry& entry, const Gazetteer* gazetteer,
                    std::optional<CalendarRequestError>& problem) {
    const ObservingOptions& options = request.options;
    switch (entry.scope) {
    case CriterionScope::place: return placeRule(options, *request.place);
    case CriterionScope::fixedPlace: {
        const CriterionSite& site = *entry.site;
        return placeRule(options, Place{site.latitude, site.longitude, site.timeZoneHours * 15, 0});
    }
    case CriterionScope::country: {
        const std::string country = request.country.value_or(std::string(entry.country));
        std::vector<Place> places = request.countryPlaces;
        if (places.empty() && gazetteer)
            for (const GazetteerPlace& p : gazetteer->places())
                if (p.country == country) places.push_back(Place{p.latitude, p.longitude, longitudeZone(p.longitude), 0});
        if (places.empty())
            problem = fault(CalendarParameter::country, "no place of the gazetteer is in the country " + country);
        return regionRule(options, std::move(places));
    }
    case CriterionScope::globe: break;
    }
    return globalRule(options);
}

}  // namespace

std::optional<CalendarRequestError> calendarRequestFault(const CalendarRequest& request) {
    const auto year = [](int y) { return y >= firstCalendarYear && y <= lastCalendarYear; };
    const std::string range = std::to_string(firstCalendarYear) + " to " + std::to_string(lastCalendarYear);
    if (!year(request.firstYear)) return fault(CalendarParameter::years, "the Hijri year is not one of " + range);
    if (!year(request.lastYear)) return fault(CalendarParameter::years, "the last Hijri year is not one of " + range);
    if (request.lastYear < request.firstYear)
        return fault(CalendarParameter::years, "the last Hijri year comes before the first");
    const CriterionEntry& entry = criterionEntry(request.options.criterion);
    if (!entry.judged()) return fault(CalendarParameter::criterion, "the criterion is never judged");
    const std::string name(entry.word);
    if (entry.scope == CriterionScope::place && !request.place)
        return fault(CalendarParameter::place, name + " is judged at a place: give one");
    if (entry.scope != CriterionScope::place && request.place)
        return fault(CalendarParameter::place, name + " is judged " +
                                                   (entry.scope == CriterionScope::country ? "in a country (--country)"
                                                    : entry.site ? "at " + std::string(entry.site->name)
                                                                 : std::string("on the whole globe")) +
                                                   ", not at a place given");
    if (entry.scope != CriterionScope::country && request.country)
        return fault(CalendarParameter::country, name + " is not judged in a country");
    return std::nullopt;
}

std::string calendarWhere(const CalendarRequest& request) {
    const CriterionEntry& entry = criterionEntry(request.options.criterion);
    switch (entry.scope) {
    case CriterionScope::place:
        return !request.placeName.empty() ? request.placeName : request.place ? coordinatesText(*request.place) : "";
    case CriterionScope::fixedPlace: return std::string(entry.site->name);
    case CriterionScope::country: return request.country.value_or(std::string(entry.country));
    case CriterionScope::globe: break;
    }
    return "globe";
}

CalendarRun runCalendar(const CalendarRequest& request, const Gazetteer* gazetteer) {
    CalendarRun run;
    run.fault = calendarRequestFault(request);
    if (run.fault) return run;
    const CalendarRule rule = ruleOf(request, criterionEntry(request.options.criterion), gazetteer, run.fault);
    if (run.fault) return run;
    WorkerPool pool(request.threads);
    run.months = hijriCalendar(request.firstYear, request.lastYear, rule,
                               [&pool](std::size_t count, const std::function<void(std::size_t)>& task) {
                                   pool.run(count, task);
                               });
    return run;
}

}  // namespace lunovis
