-- A brigand on the plain, who will not be talked out of a fight: three ogres that a new party cannot beat. Losing
-- to them ends the game, which then offers to go on from the last save.
VQ.DirToTarget("brigand", "char")
VQ.DoBattle_Base("brigand", "ogre", "ogre", "ogre")
VQ.WaitBattle()
