/*
 * Loads small technique map documents into the material manager and checks which techniques a
 * material then draws with. The checks go through drawn(), which makes a map active on the shared
 * manager, puts a new material in a group and asks for the renderer's techniques in turn. Rules
 * name techniques but results are compared as indices, so the order in which a renderer lists its
 * techniques decides the numbers expected. What one document leaves in the manager carries over to
 * later checks in the same test.
 */
#include "MaterialFixture.h"

namespace kelvor::video::test {
namespace {

using Kind = CMaterialTechniqueMaps::E_MAP_GROUP;
using testing::ElementsAre;
using testing::IsEmpty;

class TechniqueMaps : public MaterialTest {
protected:
    bool loadDocument(const std::string& text) {
        const auto file = io::createMemoryReadFile(text.data(), static_cast<int>(text.size()), "maps.xml", false);
        return manager().loadMaterialTechniqueMaps(file.get());
    }
    bool load(const std::string& body) {
        return loadDocument("<KELVORTECHNIQUEMAPS>" + body + "</KELVORTECHNIQUEMAPS>");
    }

    /// What is drawn for each of the renderer's techniques.
    std::vector<int> drawn(const RendererPtr& effect, const char* map, const char* group) {
        manager().setActiveTechniqueMap(manager().getNameID(map, Kind::Map));
        const MaterialPtr material = CMaterial::allocate(effect);
        material->setTechniqueMapSlot(static_cast<std::uint8_t>(manager().getNameID(group, Kind::Group)));
        std::vector<int> techniques;
        // setTechnique() turns down the first index past the last technique, which ends the loop.
        // getTechnique() gives the index after mapping, so with high sent to low, rock yields 1,
        // 1, 2.
        for (std::uint8_t t = 0; material->setTechnique(t); ++t) techniques.push_back(material->getTechnique());
        return techniques;
    }

    const RendererPtr rock = namedRenderer("rock", {"high", "low", "shadow"});
    const RendererPtr water = namedRenderer("water", {"low", "high"});
};

TEST_F(TechniqueMaps, RulesChangeTheTechniqueOfTheirMapAndGroup) {
    // Rules may be nested as map, group, renderer or, as in the last element, with the renderer
    // outermost. The backslash reaches the parser as it stands and makes the star a plain map name
    // instead of a wildcard.
    ASSERT_TRUE(load(R"(
        <default_group id="world"/><group id="heroes"/><map id="untouched"/>
        <map id="cheap">
            <group ref="world"><renderer ref="*"><rule from="high" to="low"/></renderer></group>
            <group ref="heroes"><renderer url="#water"><rule from="*" to="high"/></renderer></group>
        </map>
        <map id="\*"><group ref="*"><renderer ref="*"><rule from="*" to="shadow"/></renderer></group></map>
        <renderer ref="rock"><map ref="*"><group ref="heroes"><rule from="shadow" to="high"/></group></map></renderer>)"));
    EXPECT_THAT(device.log.lines(), IsEmpty());
    EXPECT_EQ(manager().getNameID("world", Kind::Group), 0);

    EXPECT_THAT(drawn(rock, "untouched", "world"), ElementsAre(0, 1, 2));
    // high is index 0 in rock but 1 in water, so the same wildcard rule gives 1, 1, 2 here and 0,
    // 0 for water.
    EXPECT_THAT(drawn(rock, "cheap", "world"), ElementsAre(1, 1, 2));
    EXPECT_THAT(drawn(water, "cheap", "world"), ElementsAre(0, 0));
    EXPECT_THAT(drawn(rock, "cheap", "heroes"), ElementsAre(0, 1, 0));
    EXPECT_THAT(drawn(water, "cheap", "heroes"), ElementsAre(1, 1));
    EXPECT_THAT(drawn(rock, "*", "world"), ElementsAre(2, 2, 2));
    // water has no shadow technique. The wildcard rule passes it by, without an error, as the
    // empty log above shows.
    EXPECT_THAT(drawn(water, "*", "world"), ElementsAre(0, 1));
    EXPECT_THAT(drawn(rock, "*", "heroes"), ElementsAre(0, 1, 2)) << "the pair has no record";
    EXPECT_THAT(drawn(rock, "no such map", "world"), ElementsAre(0, 1, 2));
    // A wildcard covers the renderers known when the document is loaded; one made later keeps its
    // own techniques.
    EXPECT_THAT(drawn(namedRenderer("late", {"high", "low"}), "cheap", "world"), ElementsAre(0, 1));

    EXPECT_FALSE(loadDocument("<OTHER/>"));
    EXPECT_FALSE(loadDocument(""));
    EXPECT_THAT(device.log.errors(), ElementsAre("not a Kelvor Technique Maps file", "empty document"));
    // A document that fails to load leaves the earlier maps in force.
    EXPECT_THAT(drawn(rock, "cheap", "world"), ElementsAre(1, 1, 2));

    EXPECT_TRUE(load(""));
    EXPECT_EQ(CMaterial::allocate(rock)->getTechnique(), 0);
    // The default group still goes by world, the name the first document gave it, so default is
    // not found.
    EXPECT_EQ(manager().getNameID("default", Kind::Group), -1);
}

TEST_F(TechniqueMaps, AFaultyElementIsLoggedAndSkippedWithItsContents) {
    const std::pair<const char*, const char*> cases[] = {
        {"<map id='n'><renderer/></map>", "map: presence in wrong scope"},
        {"<rule from='high' to='low'/>", "rule: presence in wrong scope"},
        {"<default_group id='x'/>", "default_group: misplaced default_group"},
        {"<renderer/>", "renderer: missing url or ref attribute"},
        {"<renderer ref=''/>", "renderer: empty ref attribute"},
        {"<renderer ref='lava'><rule/></renderer>", "renderer: renderer not found:lava"},
        {"<renderer url='gone.zozi#lava'/>", "renderer: effect file not found:gone.zozi"},
        {"<renderer ref='rock'><rule from='low'/></renderer>", "rule: missing rule attribute:to"},
        {"<renderer ref='rock'><rule from='low' to='wet'/></renderer>",
         "rule: unknown technique name:wet in renderer rock"},
    };
    for (const auto& [fault, message] : cases) {
        device.log.clear();
        // The fault stands before a sound rule in the same group, and that rule must still send
        // high to shadow, giving 2, 1, 2.
        EXPECT_TRUE(load(std::string("<map id='m'><group ref='default'>") + fault +
                         "<renderer ref='rock'><rule from='high' to='shadow'/></renderer></group></map>"));
        // If the empty rule inside the unknown renderer lava were read, its missing attributes
        // would be logged after this message and be found here instead.
        EXPECT_EQ(device.log.errors().back(), message);
        EXPECT_THAT(drawn(rock, "m", "default"), ElementsAre(2, 1, 2)) << fault;
    }

    device.log.clear();
    // The empty rule adds no fourth message, because the undeclared group around it is skipped
    // whole.
    load("<default_group id='*'/><map/><map id='m'><group ref='g'><rule/></group></map>");
    EXPECT_THAT(device.log.errors(), ElementsAre("default_group: wildcard not allowed", "map: missing id attribute",
                                                 "group: undeclared group:g"));
}

}  // namespace
}  // namespace kelvor::video::test
