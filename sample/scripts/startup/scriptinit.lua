-- The first start-up script: where a new game begins.
VQ.SetStartMap("city1")
