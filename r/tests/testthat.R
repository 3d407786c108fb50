library(testthat)
library(ratemark)

test_check("ratemark")
