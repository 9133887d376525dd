-- The elements by the codes of the skill table; the chains between them are in the table ELEMENT.
Element = {Fire = 1, Water = 2, Wind = 3, Earth = 4, Life = 5, Void = 6}
