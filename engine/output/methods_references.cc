/*
 * Holds the table of citable works and writes both the citations in the text and the reference
 * list from it. Work values index the table and the cited flags alike, so one position ties a
 * citation to its full entry. CiteWithin and CiteNarrative set a work's flag as they write; Cite
 * goes through CiteWithin. WriteReferenceList then walks the table and prints the flagged entries,
 * so it has to run after the last citation. All text goes to the caller's MethodsWriter, which
 * supplies the language and the format.
 */
#include "output/methods_references.h"

#include <string_view>

namespace ratemark {
namespace {

// One work as APA 7 lists it. A journal article has a journal; a book or report has none and
// an italic title. Titles are in sentence case, as APA writes them.
struct WorkEntry {
    std::string_view citeAs;  // the in-text author part: "Fleiss et al." for three authors or more
    std::string_view year;
    std::string_view authors;
    std::string_view title;
    // An empty journal is what makes WriteEntry choose the book form, so an article entered
    // without one would lose its pages and gain a publisher slot.
    std::string_view journal;  // with the volume, italic: "Psychological Bulletin, 76"
    std::string_view issueAndPages;  // "(5), 378–382"
    // Read in the book form only. A report without an edition leaves both languages empty, and the
    // parentheses are then dropped.
    std::string_view editionGerman;  // "4. Aufl."
    std::string_view editionEnglish;  // "4th ed."
    std::string_view publisher;
    std::string_view link;
};

// The rows must stand in the order of the Work enumerators, since nothing but the position links
// them. A swapped row would cite one work and list another without a compile error. The same order
// is the printed order of the reference list.
constexpr std::array<WorkEntry, static_cast<size_t>(Work::kCount)> kWorks = {{
    {"Cohen", "1960", "Cohen, J.", "A coefficient of agreement for nominal scales",
     "Educational and Psychological Measurement, 20", "(1), 37\u201346", "", "", "",
     "https://doi.org/10.1177/001316446002000104"},
    {"Cohen", "1968", "Cohen, J.",
     "Weighted kappa: Nominal scale agreement with provision for scaled disagreement or partial credit",
     "Psychological Bulletin, 70", "(4), 213\u2013220", "", "", "", "https://doi.org/10.1037/h0026256"},
    {"Feinstein & Cicchetti", "1990", "Feinstein, A. R., & Cicchetti, D. V.",
     "High agreement but low kappa: I. The problems of two paradoxes", "Journal of Clinical Epidemiology, 43",
     "(6), 543\u2013549", "", "", "", "https://doi.org/10.1016/0895-4356(90)90158-L"},
    {"Fleiss", "1971", "Fleiss, J. L.", "Measuring nominal scale agreement among many raters",
     "Psychological Bulletin, 76", "(5), 378\u2013382", "", "", "", "https://doi.org/10.1037/h0031619"},
    {"Fleiss et al.", "1969", "Fleiss, J. L., Cohen, J., & Everitt, B. S.",
     "Large sample standard errors of kappa and weighted kappa", "Psychological Bulletin, 72",
     "(5), 323\u2013327", "", "", "", "https://doi.org/10.1037/h0028106"},
    {"Gwet", "2008", "Gwet, K. L.",
     "Computing inter-rater reliability and its variance in the presence of high agreement",
     "British Journal of Mathematical and Statistical Psychology, 61", "(1), 29\u201348", "", "", "",
     "https://doi.org/10.1348/000711006X126600"},
    {"Gwet", "2014", "Gwet, K. L.",
     "Handbook of inter-rater reliability: The definitive guide to measuring the extent of agreement among "
     "raters",
     "", "", "4. Aufl.", "4th ed.", "Advanced Analytics", ""},
    {"Hayes & Krippendorff", "2007", "Hayes, A. F., & Krippendorff, K.",
     "Answering the call for a standard reliability measure for coding data", "Communication Methods and Measures, 1",
     "(1), 77\u201389", "", "", "", "https://doi.org/10.1080/19312450709336664"},
    {"Krippendorff", "2004", "Krippendorff, K.", "Content analysis: An introduction to its methodology", "", "",
     "2. Aufl.", "2nd ed.", "Sage", ""},
    {"Krippendorff", "2011", "Krippendorff, K.", "Computing Krippendorff's alpha-reliability", "", "", "", "",
     "University of Pennsylvania", "https://repository.upenn.edu/asc_papers/43"},
    {"Light", "1971", "Light, R. J.",
     "Measures of response agreement for qualitative data: Some generalizations and alternatives",
     "Psychological Bulletin, 76", "(5), 365\u2013377", "", "", "", "https://doi.org/10.1037/h0031643"},
    {"McGraw & Wong", "1996", "McGraw, K. O., & Wong, S. P.",
     "Forming inferences about some intraclass correlation coefficients", "Psychological Methods, 1",
     "(1), 30\u201346", "", "", "", "https://doi.org/10.1037/1082-989X.1.1.30"},
    {"Shrout & Fleiss", "1979", "Shrout, P. E., & Fleiss, J. L.",
     "Intraclass correlations: Uses in assessing rater reliability", "Psychological Bulletin, 86",
     "(2), 420\u2013428", "", "", "", "https://doi.org/10.1037/0033-2909.86.2.420"},
}};

// kCount is a size, not a work; passing it would index one past the end.
const WorkEntry& Entry(Work work) { return kWorks[static_cast<size_t>(work)]; }

// Appends " <link>" in Markdown and a space with the bare link in the other formats. A work
// without a link gets not even the space.
void Link(MethodsWriter& writer, std::string_view link) {
    if (link.empty()) return;
    writer.Text(" ");
    // a Markdown autolink, so that no escape lands inside the address
    writer.Markup("", "<", "");
    if (writer.Format() == MethodsFormat::kMarkdown) {
        writer.Markup("", link, "");
    } else {
        writer.Text(link);
    }
    writer.Markup("", ">", "");
}

// For kFleiss1971 this gives "Fleiss, J. L. (1971). Measuring nominal scale agreement among many
// raters. Psychological Bulletin, 76(5), 378–382." and then the link.
void WriteEntry(MethodsWriter& writer, const WorkEntry& work) {
    writer.Text(work.authors);
    writer.Text(" (");
    writer.Text(work.year);
    writer.Text("). ");
    if (!work.journal.empty()) {
        writer.Text(work.title);
        writer.Text(". ");
        writer.Italic(work.journal);
        writer.Text(work.issueAndPages);
        writer.Text(".");
    } else {
        // Without a journal the title itself is italic. In English kGwet2014 ends in "(4th ed.).
        // Advanced Analytics." and has no link.
        writer.Italic(work.title);
        const std::string_view edition = writer.German() ? work.editionGerman : work.editionEnglish;
        if (!edition.empty()) {
            writer.Text(" (");
            writer.Text(edition);
            writer.Text(")");
        }
        writer.Text(". ");
        writer.Text(work.publisher);
        writer.Text(".");
    }
    Link(writer, work.link);
}

}  // namespace

// Merging compares neighbours only, so works by the same authors must be adjacent in the list. An
// empty list writes nothing.
void Citations::CiteWithin(MethodsWriter& writer, std::initializer_list<Work> works) {
    // Works of the same authors share one name: "Gwet, 2008, 2014".
    std::string_view previous;
    for (const Work work : works) {
        cited_[static_cast<size_t>(work)] = true;
        const WorkEntry& entry = Entry(work);
        // The names are compared as printed: "Fleiss" and "Fleiss et al." stay separate, while
        // kMcGrawWong1996 and kShroutFleiss1979 give "McGraw & Wong, 1996; Shrout & Fleiss, 1979".
        if (entry.citeAs == previous) {
            writer.Text(", ");
        } else {
            if (!previous.empty()) writer.Text("; ");
            writer.Text(entry.citeAs);
            writer.Text(", ");
            previous = entry.citeAs;
        }
        writer.Text(entry.year);
    }
}

// Needs at least one work, or the text would show "()".
void Citations::Cite(MethodsWriter& writer, std::initializer_list<Work> works) {
    writer.Text("(");
    CiteWithin(writer, works);
    writer.Text(")");
}

// Sets the flag itself because it does not pass through CiteWithin; without that the work would be
// missing from the list.
void Citations::CiteNarrative(MethodsWriter& writer, Work work) {
    cited_[static_cast<size_t>(work)] = true;
    writer.Text(Entry(work).citeAs);
    writer.Text(" (");
    writer.Text(Entry(work).year);
    writer.Text(")");
}

// The heading is written even when no work is flagged, so callers should have cited something
// first.
void Citations::WriteReferenceList(MethodsWriter& writer) const {
    writer.Markup("\n\n", "\n\n**", "\n\n\\section*{");
    writer.Say("Literatur", "References");
    writer.Markup("\n", "**\n", "}\n");
    for (size_t i = 0; i < kWorks.size(); ++i) {
        if (!cited_[i]) continue;
        // APA's hanging indent where the format has one
        writer.Markup("", "\n", "\n\\noindent\\hangindent=2em ");
        WriteEntry(writer, kWorks[i]);
        writer.Markup("\n", "\n", "\\par\n");
    }
}

}  // namespace ratemark
