test_that("the command line and the package give the same JSON, byte for byte", {
  path <- tempfile(fileext = ".csv")
  write.csv(fixture_long(), path, row.names = FALSE, quote = FALSE)
  matrix_path <- tempfile(fileext = ".txt")
  writeLines(c("1 0.5 0", "0.5 1 0.25", "0 0.25 1"), matrix_path)
  cases <- list(
    list(args = c("--bootstrap", "0"), options = list(bootstrap = 0)),
    list(args = c("--metric", "ordinal", "--bootstrap", "500", "--seed", "7", "--confidence", "0.9",
                  "--weights", "linear,quadratic"),
         options = list(metric = "ordinal", bootstrap = 500, seed = 7, confidence = 0.9,
                        weights = c("linear", "quadratic"))),
    list(args = c("--bootstrap", "0", "--weight-matrix", shQuote(matrix_path)),
         options = list(bootstrap = 0, weights = rbind(c(1, 0.5, 0), c(0.5, 1, 0.25), c(0, 0.25, 1))))
  )
  for (case in cases) {
    expected <- cli_output(path, "--format", "json", case$args)
    study <- do.call(agree, c(list(fixture_long()), case$options))
    expect_identical(json_bytes(study), expected)
    expect_equal(jsonlite::fromJSON(as_json(study), simplifyVector = FALSE),
                 jsonlite::fromJSON(rawToChar(expected), simplifyVector = FALSE))
  }
})

test_that("long, wide, matrix with NA and file give the same study", {
  long <- fixture_long()
  wide <- fixture_wide()
  expected <- as_json(agree(long, bootstrap = 200))
  codes <- as.matrix(wide[c("A", "B", "C")])
  rownames(codes) <- wide$unit
  doubles <- codes
  storage.mode(doubles) <- "double"
  path <- tempfile(fileext = ".csv")
  write.csv(long, path, row.names = FALSE, quote = FALSE)
  shapes <- list(
    wide = agree(wide, raters_in = "columns", bootstrap = 200),
    matrix = agree(codes, raters_in = "columns", bootstrap = 200),
    doubles = agree(doubles, raters_in = "columns", bootstrap = 200),
    transposed = agree(t(codes), raters_in = "rows", bootstrap = 200),
    file = agree(path, bootstrap = 200),
    renamed = agree(setNames(long, c("Item", "Rater", "Rating")), bootstrap = 200),
    named = agree(setNames(long, c("a", "b", "c")), unit = "a", coder = "b", code = "c", bootstrap = 200)
  )
  for (name in names(shapes)) expect_identical(as_json(shapes[[name]]), expected, label = name)
})

test_that("the tidy tables hold the command line's CSV", {
  path <- tempfile(fileext = ".csv")
  write.csv(fixture_long(), path, row.names = FALSE, quote = FALSE)
  output <- cli_output(path, "--format", "csv", "--bootstrap", "300", "--weights", "quadratic")
  text_columns <- c(scope = "character", coder = "character", other_coder = "character",
                    figure = "character", p_method = "character", reason_code = "character",
                    reason = "character")
  csv <- read.csv(text = rawToChar(output), stringsAsFactors = FALSE, na.strings = "",
                  colClasses = text_columns)
  study <- agree(fixture_long(), bootstrap = 300, weights = "quadratic")
  expect_true(all(c("p", "p_method") %in% names(study$pairs)))
  strip <- function(frame) { rownames(frame) <- NULL; frame$n <- as.numeric(frame$n); frame }
  for (scope in c("study", "pair", "coder")) {
    table <- study[[c(study = "study", pair = "pairs", coder = "coders")[[scope]]]]
    expected <- csv[csv$scope == scope, names(table)]
    expect_equal(strip(table), strip(expected), tolerance = 1e-15, label = scope)
  }
})

test_that("a figure that is not defined is NA with its reason", {
  one_category <- data.frame(unit = rep(1:3, each = 2), coder = rep(c("A", "B"), 3), code = 1L)
  study <- agree(one_category, bootstrap = 0)
  kappa <- study$pairs[study$pairs$figure == "cohen_kappa", ]
  expect_true(is.na(kappa$estimate))
  expect_false(is.na(kappa$reason_code))
  expect_match(kappa$reason, "category|expected")
})

test_that("bad input stops with a message that names the fault", {
  long <- fixture_long()
  text_codes <- transform(long, code = as.character(code))
  twice <- rbind(long, long[3, ])
  half <- transform(long, code = code + 0.5)
  with_999 <- transform(long, code = ifelse(code == 3L, 999L, code))
  cases <- list(
    list(data = text_codes, pattern = "holds text, not codes"),
    list(data = transform(long, code = factor(code)), pattern = "is a factor"),
    list(data = twice, pattern = "coded unit 'u9' twice \\(rows 3 and 23\\)"),
    list(data = long[0, ], pattern = "empty"),
    list(data = data.frame(), pattern = "empty"),
    list(data = half, pattern = "is not a whole number"),
    list(data = with_999, pattern = "999 is the mark of a missing code"),
    list(data = as.matrix(fixture_wide()[2:4]), pattern = "raters_in"),
    list(data = fixture_wide(), pattern = "needs a unit, a coder and a code column")
  )
  for (case in cases) expect_error(agree(case$data, bootstrap = 0), case$pattern)
  expect_error(agree(long, metric = "cosine"), "metric")
  expect_error(agree(long, confidence = 1.5), "confidence")
  expect_error(agree(long, weights = "cosine"), "weights: 'cosine' is none of")
  expect_error(agree(long, weights = diag(2)), "weights: ")
})

test_that("missing = 999 reads 999 as not coded", {
  long <- fixture_long()
  marked <- rbind(long, data.frame(unit = "u2", coder = "D", code = 999L))
  unmarked <- rbind(long, data.frame(unit = "u2", coder = "D", code = NA_integer_))
  expect_identical(as_json(agree(marked, missing = 999, bootstrap = 0)),
                   as_json(agree(unmarked, bootstrap = 0)))
})

test_that("print shows the study's figures", {
  expect_output(print(agree(fixture_long(), bootstrap = 0)), "krippendorff_alpha_nominal")
})
