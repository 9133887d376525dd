/*
 * Turns effect text into Effect structures, one statement per line. Parser keeps a stack with one
 * Pass of settings for each open level, and statements change the top entry or open new levels.
 * Opening a level copies the settings around it, and closing a pass stores the top entry in the
 * last technique of the last effect. No keyword closes a level: a new effect, technique or pass
 * ends the one before it, and finish() ends the last.
 */
#include "tools/effects/Parser.h"

#include "kelvor/video/material/CMaterialRenderer.h"
#include "platform/Numbers.h"
#include "tools/effects/StateStatements.h"

#include <algorithm>

namespace effects {
namespace {

using ValueType = kelvor::video::E_SHADER_PARAMETER_VALUE_TYPE;

constexpr unsigned MaxElementCount = 1024;

/// Each level starts with the settings that the one around it has reached.
enum Level : size_t { FileLevel, EffectLevel, TechniqueLevel, PassLevel };

template <class Named>
bool contains(const std::vector<Named>& items, const std::string& name) {
    return std::any_of(items.begin(), items.end(), [&](const Named& item) { return item.name == name; });
}

/// One element of a parameter that is given no default: zeros, or the identity for a 4x4 matrix.
std::vector<double> neutralElement(ValueType type) {
    using Inspection = kelvor::video::detail::SShaderParameterTypeInspection;
    if (type == ValueType::Float4x4) return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (isStoredAsPointer(type)) return {};
    return std::vector<double>(Inspection::ValueTypeArraySize[static_cast<size_t>(type)]);
}

// Neutral values fill every element first, so after "=" the loop reads exactly as many numbers as
// there are slots: 32 for a Float4x4 with count 2. This is why the count has to be read before the
// defaults.
void readDefaults(Statement& in, Parameter& parameter) {
    const std::vector<double> element = neutralElement(parameter.valueType);
    for (uint32_t i = 0; i < parameter.count; ++i) {
        parameter.defaults.insert(parameter.defaults.end(), element.begin(), element.end());
    }
    if (!in.accept("=")) return;
    if (element.empty()) in.fail("samplers and lights have no default");
    for (double& component : parameter.defaults) component = in.number();
}

class Parser {
public:
    void read(Statement& in) {
        if (in.atEnd()) return;
        if (in.accept("effect"))
            openEffect(in);
        else if (in.accept("technique"))
            openTechnique(in, in.word("a name"));
        else if (in.accept("pass"))
            openPass(in);
        else if (in.accept("shaders"))
            readShaders(in);
        else if (in.accept("define"))
            readDefines(in);
        else if (in.accept("parameter"))
            readParameter(in);
        else if (in.accept("bind"))
            readBinding(in, false);
        else if (in.accept("global"))
            readBinding(in, true);
        else if (!readStateStatement(in, settings().state))
            in.fail("unknown statement '" + in.word("a statement") + "'");

        // A failed statement also counts as being at its end, so this reports only words left over
        // by one that succeeded.
        if (!in.atEnd()) in.fail("unexpected '" + in.word("a word") + "'");
    }

    std::vector<Effect> finish(Statement& in) {
        closeDownTo(FileLevel, in);
        return std::move(m_effects);
    }

private:
    // The stack size gives the level: one entry is FileLevel (0), four entries are PassLevel (3).
    Level level() const { return static_cast<Level>(m_settings.size() - 1); }
    Pass& settings() { return m_settings.back(); }
    Effect& effect() { return m_effects.back(); }
    // Changes made at the new level touch only this copy and vanish when it is popped.
    void descend() { m_settings.push_back(Pass(settings())); }

    /// An effect without techniques has one, and so has a technique without passes.
    void closeDownTo(Level target, Statement& in) {
        // An effect with nothing inside goes deeper before it closes: "default" is opened, then a
        // pass, the pass is stored, and three entries are popped.
        while (level() > target) {
            if (level() == EffectLevel && effect().techniques.empty()) {
                openTechnique(in, "default");
            } else if (level() == TechniqueLevel && effect().techniques.back().passes.empty()) {
                descend();
            } else {
                if (level() == PassLevel) finishPass(in);
                m_settings.pop_back();
            }
        }
    }

    void finishPass(Statement& in) {
        // Shaders may be inherited from an outer level or named late in the pass, so they are
        // checked only when it closes. The error then carries the number of the line that closed
        // it.
        if (settings().vertexShader.empty()) in.fail("a pass of '" + effect().name + "' has no shaders");
        // Stored even after an error: closeDownTo() would otherwise find the technique still empty
        // and open passes for ever.
        effect().techniques.back().passes.push_back(settings());
    }

    // Callers must stop on false, because effect() needs at least one entry in m_effects.
    bool requireEffect(Statement& in) {
        if (level() == FileLevel) in.fail("this belongs inside an effect");
        return level() != FileLevel;
    }

    void openEffect(Statement& in) {
        // The previous effect has to close before the new one is added, since finishPass() writes
        // to the last effect.
        closeDownTo(FileLevel, in);
        const std::string name = in.word("a name");
        if (contains(m_effects, name)) in.fail("the effect '" + name + "' exists already");
        m_effects.push_back({name, {}, {}});
        descend();
    }

    void openTechnique(Statement& in, const std::string& name) {
        if (!requireEffect(in)) return;
        closeDownTo(EffectLevel, in);
        if (contains(effect().techniques, name)) in.fail("the technique '" + name + "' exists already");
        if (effect().techniques.size() == kelvor::video::MaxTechniqueCount) in.fail("too many techniques");
        effect().techniques.push_back({name, {}});
        descend();
    }

    void openPass(Statement& in) {
        if (!requireEffect(in)) return;
        // A pass directly inside an effect opens the technique "default", so a later technique of
        // that name is a duplicate.
        if (level() == EffectLevel) openTechnique(in, "default");
        closeDownTo(TechniqueLevel, in);
        descend();
    }

    void readShaders(Statement& in) {
        settings().vertexShader = in.word("a vertex shader");
        settings().fragmentShader = in.word("a fragment shader");
    }

    void readDefines(Statement& in) {
        do {
            std::string macro = in.word("a macro");
            // "SIZE=4" becomes "#define SIZE 4". The line is added to those inherited from the
            // outer levels.
            if (const size_t equals = macro.find('='); equals != std::string::npos) macro[equals] = ' ';
            settings().defines += "#define " + macro + '\n';
        } while (!in.atEnd());
    }

    // The parameter belongs to the whole effect, but its binding goes into the settings of the
    // current level. Declared inside a pass, it is bound in that pass alone.
    void readParameter(Statement& in) {
        if (!requireEffect(in)) return;
        Parameter parameter;
        parameter.name = in.word("a name");
        parameter.valueType = in.choice<ValueType>();
        if (parameter.valueType == ValueType::UByte) in.fail("scene files cannot hold a ubyte");
        if (parameter.valueType == ValueType::Light) parameter.type = kelvor::video::E_SHADER_PARAMETER_TYPE::Light;
        if (in.accept("count")) parameter.count = in.integer(1, MaxElementCount);
        if (in.accept("as")) parameter.type = in.choice<kelvor::video::E_SHADER_PARAMETER_TYPE>();
        readDefaults(in, parameter);
        if (contains(effect().parameters, parameter.name))
            in.fail("the parameter '" + parameter.name + "' exists already");

        // A light has no uniform of its own: its fields are bound one by one.
        if (parameter.valueType != ValueType::Light) settings().bindings.push_back({parameter.name, parameter.name});
        effect().parameters.push_back(std::move(parameter));
    }

    void readBinding(Statement& in, bool isGlobal) {
        const std::string uniform = in.word("a uniform");
        // With one word, the uniform and its source share the name.
        const std::string source = in.atEnd() ? uniform : in.word("a parameter");
        // The parameter must be declared on an earlier line. requireEffect() is asked first, since
        // effect() has nothing to return at file level; global bindings are allowed there and
        // reach every later effect.
        if (!isGlobal && requireEffect(in) && !contains(effect().parameters, source)) {
            in.fail("'" + source + "' is no parameter of this effect");
        }
        settings().bindings.push_back({uniform, source, isGlobal});
    }

    std::vector<Effect> m_effects;
    std::vector<Pass> m_settings{Pass{}};  ///< One entry for each open level.
};

}  // namespace

Parsed parse(std::string_view source, std::string_view fileName) {
    Parser parser;
    int lineNumber = 0;
    const auto failure = [&](const Statement& statement) {
        return Parsed{
            {}, platform::format("%s:%d: %s", std::string(fileName).c_str(), lineNumber, statement.error().c_str())};
    };
    for (size_t begin = 0; begin < source.size();) {
        // The last line needs no newline: a failed search is cut down to the size of the source.
        const size_t end = std::min(source.find('\n', begin), source.size());
        Statement statement(source.substr(begin, end - begin));
        ++lineNumber;
        parser.read(statement);
        if (!statement.error().empty()) return failure(statement);
        begin = end + 1;
    }
    // Closing the remaining levels can fail too, so finish() gets an empty statement to hold the
    // error, which is reported with the number of the last line.
    Statement endOfFile("");
    std::vector<Effect> effects = parser.finish(endOfFile);
    return endOfFile.error().empty() ? Parsed{std::move(effects), {}} : failure(endOfFile);
}

}  // namespace effects
