/*
 * Feeds XML text to Expat and turns its C callbacks into calls on the caller's XmlHandler.
 * ParseXml owns the parser and puts a Context on its stack, which reaches every callback as user
 * data. After each event the handler's stop reason is checked, so a handler can end the parse from
 * inside any of its methods.
 */
#include "input/xml_events.h"

#include <expat.h>

#include <algorithm>

namespace ratemark {
namespace {

// Names come as "uri\x01local" from a namespace-aware parser.
constexpr char kSeparator = '\x01';

// The views point into Expat's own string, so a handler must copy what it keeps beyond the
// callback. "u\x01row" gives uri "u" and local "row"; plain "row" gives an empty uri.
XmlName Split(const XML_Char* name) {
    const std::string_view whole(name);
    const size_t at = whole.find(kSeparator);
    if (at == std::string_view::npos) return {{}, whole};
    return {whole.substr(0, at), whole.substr(at + 1)};
}

struct Context {
    XML_Parser parser;
    XmlHandler* handler;
    std::vector<XmlAttribute> attributes;
};

// XML_FALSE makes the stop final: XML_Parse then returns an error status, which ParseXml traces
// back to the handler.
void StopIfAsked(Context& context) {
    if (context.handler->stopped()) XML_StopParser(context.parser, XML_FALSE);
}

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& context = *static_cast<Context*>(data);
    context.attributes.clear();
    // Expat passes names and values alternately, ended by a null pointer, hence the step of two.
    for (const XML_Char** at = attributes; *at != nullptr; at += 2) {
        context.attributes.push_back({Split(at[0]), std::string_view(at[1])});
    }
    context.handler->Start(Split(name), context.attributes);
    StopIfAsked(context);
}

void OnEnd(void* data, const XML_Char* name) {
    auto& context = *static_cast<Context*>(data);
    context.handler->End(Split(name));
    StopIfAsked(context);
}

// The text has no terminating NUL, and Expat may split one run over several calls; handlers must
// collect the pieces.
void OnText(void* data, const XML_Char* text, int length) {
    auto& context = *static_cast<Context*>(data);
    context.handler->Text(std::string_view(text, static_cast<size_t>(length)));
    StopIfAsked(context);
}

void OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto& context = *static_cast<Context*>(data);
    // This fires before the declarations inside the DTD are read, so no entity gets defined first.
    context.handler->Stop("eine Dokumenttyp-Deklaration (DTD) ist nicht erlaubt");
    StopIfAsked(context);
}

std::string Explained(XML_Error code) {
    switch (code) {
        case XML_ERROR_NO_ELEMENTS:
        case XML_ERROR_UNCLOSED_TOKEN:
        case XML_ERROR_PARTIAL_CHAR: return "der Text endet mitten im XML (abgeschnitten?)";
        case XML_ERROR_TAG_MISMATCH: return "ein Element wird nicht geschlossen";
        case XML_ERROR_INVALID_TOKEN:
        case XML_ERROR_SYNTAX: return "kein g\u00FCltiges XML";
        default: return std::string("kein g\u00FCltiges XML (") + XML_ErrorString(code) + ")";
    }
}

}  // namespace

std::optional<std::string_view> Attribute(const std::vector<XmlAttribute>& attributes,
                                          std::string_view local) {
    // The namespace is ignored: with both "id" and "r:id" present, the one written first wins.
    for (const XmlAttribute& attribute : attributes) {
        if (attribute.name.local == local) return attribute.value;
    }
    return std::nullopt;
}

std::optional<std::string> ParseXml(std::string_view xml, XmlHandler& handler) {
    XML_Parser parser = XML_ParserCreateNS("UTF-8", kSeparator);
    if (parser == nullptr) return "zu wenig Speicher f\u00FCr den XML-Leser";
    Context context{parser, &handler, {}};
    XML_SetUserData(parser, &context);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnText);
    XML_SetStartDoctypeDeclHandler(parser, OnDoctype);

    std::optional<std::string> error;
    // Expat takes at most INT_MAX bytes a call.
    constexpr size_t kPiece = size_t{1} << 30;
    // Empty text still makes one call, with last set, so that Expat reports the missing root
    // element. A text of 2^30 + 5 bytes goes in two pieces, and only the second is marked last.
    for (size_t at = 0;;) {
        const size_t piece = std::min(kPiece, xml.size() - at);
        const bool last = at + piece == xml.size();
        const XML_Status status = XML_Parse(parser, xml.data() + at, static_cast<int>(piece), last);
        if (status != XML_STATUS_OK) {
            // Asked first, because after a stop Expat's own code says merely that parsing was
            // aborted.
            if (handler.stopped()) {
                error = *handler.stopped();
            } else {
                error = "XML-Zeile " + std::to_string(XML_GetCurrentLineNumber(parser)) + ": " +
                        Explained(XML_GetErrorCode(parser));
            }
            break;
        }
        at += piece;
        if (last) break;
    }
    XML_ParserFree(parser);
    return error;
}

}  // namespace ratemark
