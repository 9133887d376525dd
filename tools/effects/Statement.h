#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace effects {

/// The words of one line, taken from the left. The first fault is kept, and after it any word reads as harmless.
class Statement {
public:
    /// Double quotes keep words together, and "#" starts a comment.
    explicit Statement(std::string_view line);

    bool atEnd() const { return m_next == m_words.size() || !m_error.empty(); }
    /// Takes the next word only when it is this one.
    bool accept(std::string_view word);
    std::string word(std::string_view what);
    double number();
    unsigned integer(unsigned minimum, unsigned maximum);
    /// "on" or "off".
    bool flag();

    /// A value by the name that attribute files give it.
    template <class Enum>
    Enum choice() {
        return static_cast<Enum>(indexIn(getStringsInternal(static_cast<Enum*>(nullptr))));
    }

    void fail(std::string message);
    const std::string& error() const { return m_error; }

private:
    unsigned indexIn(const char* const* names);

    std::vector<std::string> m_words;
    size_t m_next = 0;
    std::string m_error;
};

}  // namespace effects
