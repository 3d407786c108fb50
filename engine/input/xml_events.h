#pragma once
// XML read as a stream of events (the sheets of .xlsx and .ods can be large). Elements and
// attributes come by their local name and their namespace URI, whatever prefix a writer chose.
// Documents with a DTD are refused: office files have none, and entities can explode.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ratemark {

struct XmlName {
    std::string_view uri;    // empty without a namespace
    std::string_view local;
};

struct XmlAttribute {
    XmlName name;
    std::string_view value;
};

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual void Start(XmlName element, const std::vector<XmlAttribute>& attributes) = 0;
    virtual void End(XmlName element) = 0;
    virtual void Text(std::string_view text) = 0;

    // Called by a handler to end the parse; its reason becomes ParseXml's error.
    void Stop(std::string reason) { stop_ = std::move(reason); }
    const std::optional<std::string>& stopped() const { return stop_; }

private:
    std::optional<std::string> stop_;
};

// The attribute's value, or nullopt.
std::optional<std::string_view> Attribute(const std::vector<XmlAttribute>& attributes,
                                          std::string_view local);

// Nullopt when the whole text was parsed; otherwise what stopped it, in German, with the line.
std::optional<std::string> ParseXml(std::string_view xml, XmlHandler& handler);

}  // namespace ratemark
