tests:

input
halfoutp