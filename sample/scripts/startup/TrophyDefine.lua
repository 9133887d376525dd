-- The trophies: index, points, the text of its name, the kind of event that counts, then the ids or thresholds.
-- Kinds: 0 a quest done, 1 battles won, 2 an item obtained, 3 races won, 4 an item used, 5 enemies defeated.
VQ.RegTrophy(0, 10, 2581, 2, 12002)
VQ.RegTrophy(1, 10, 2582, 4, 21001)
VQ.RegTrophy(2, 30, 2583, 2, 31001, 33001, 35001)
VQ.RegTrophy(3, 20, 2585, 4, 26001)
