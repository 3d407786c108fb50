#pragma once
// The works the methods paragraph cites: APA 7 citations in the text, and a reference list
// of exactly the works cited, in APA order.
#include <array>
#include <initializer_list>

#include "output/methods_writer.h"

namespace ratemark {

// In APA order: by first author, then single authors before teams, then year.
enum class Work {
    kCohen1960,
    kCohen1968,
    kFeinsteinCicchetti1990,
    kFleiss1971,
    kFleissCohenEveritt1969,
    kGwet2008,
    kGwet2014,
    kHayesKrippendorff2007,
    kKrippendorff2004,
    kKrippendorff2011,
    kLight1971,
    kMcGrawWong1996,
    kShroutFleiss1979,
    kCount,
};

class Citations {
public:
    // "(Gwet, 2008, 2014)"; the works in APA order.
    void Cite(MethodsWriter& writer, std::initializer_list<Work> works);
    // The same without the parentheses, inside a parenthesis of the text.
    void CiteWithin(MethodsWriter& writer, std::initializer_list<Work> works);
    // "Gwet (2014)".
    void CiteNarrative(MethodsWriter& writer, Work work);
    // The heading and one entry per work cited.
    void WriteReferenceList(MethodsWriter& writer) const;

private:
    std::array<bool, static_cast<size_t>(Work::kCount)> cited_{};
};

}  // namespace ratemark
