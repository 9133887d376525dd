-- The cave's boss: a few words, and the battle. Winning it finishes the quest.
VQ.DirToTarget(Story.boss, "char")
Say(5050, 5051)
EndConversation()
VQ.DoBattle_Base(Story.boss, "ogre", "skeleton", "-")
VQ.WaitBattle()
