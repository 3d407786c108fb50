examples_dir <- function() {
  dir <- Sys.getenv("RATEMARK_EXAMPLES")
  skip_if(dir == "" || !dir.exists(dir), "RATEMARK_EXAMPLES names no examples folder")
  dir
}

test_that("report() and methods() are the command line's texts", {
  for (name in c("gemeinsame-kategorien.txt", "studie.csv")) {
    path <- file.path(examples_dir(), name)
    expected <- iconv(rawToChar(cli_output(path, "--report", "-")), "CP1252", "UTF-8")
    expect_identical(report(agree(path, bootstrap = 0)), expected, label = name)
  }
  path <- file.path(examples_dir(), "studie.csv")
  study <- agree(path, bootstrap = 300)
  for (form in list(c("en", "plain"), c("de", "latex"))) {
    expected <- cli_output(path, "--methods", form[[1]], "--methods-format", form[[2]], "--bootstrap", "300")
    expect_identical(charToRaw(enc2utf8(methods(study, form[[1]], form[[2]]))), expected)
  }
  expect_error(methods(study, "fr"), "language is de or en")
  # Every other use of methods() is utils::methods().
  listed <- function(found) rownames(attr(found, "info"))
  expect_true("print.ratemark_study" %in% listed(methods(class = "ratemark_study")))
  expect_true("as_json.ratemark_study" %in% listed(methods(as_json)))
})

test_that("categories and units are the JSON's disagreement", {
  # u6 has a single code: no disagreement, no rank, and a reason.
  data <- rbind(fixture_long(), data.frame(unit = "u6", coder = "A", code = 2L))
  study <- agree(data, bootstrap = 0, metric = "ordinal")
  record <- jsonlite::fromJSON(as_json(study), simplifyVector = FALSE)$study
  coincidences <- record$coincidences
  units <- record$unit_disagreement
  number <- function(value) if (is.null(value)) NA_real_ else as.numeric(value)

  categories <- study$categories
  expect_identical(categories$code, vapply(coincidences$codes, as.integer, 1L))
  expect_identical(categories$values, vapply(coincidences$totals, number, 1))
  expect_identical(categories$share, vapply(record$per_category, function(c) c$share, 1))
  expect_identical(categories$observed, vapply(coincidences$disagreement, function(c) c$observed, 1))
  expect_identical(categories$expected, vapply(coincidences$disagreement, function(c) c$expected, 1))
  expect_identical(attr(categories, "metric"), "ordinal")
  expect_equal(sum(categories$observed), attr(categories, "observed"), tolerance = 1e-12)

  table <- study[["units"]]
  expect_identical(table$unit, vapply(units$units, function(u) as.integer(u$unit), 1L))
  expect_identical(table$id, vapply(units$units, function(u) u$id, ""))
  for (column in c("disagreement", "share", "relative", "rank")) {
    expect_identical(as.numeric(table[[column]]), vapply(units$units, function(u) number(u[[column]]), 1),
                     label = column)
  }
  expect_identical(sum(!is.na(table$reason_code)), 1L)
  expect_identical(attr(table, "observed"), units$Do)
})

test_that("sheet and code_book read a table file as the command line does", {
  workbook <- test_path("words.ods")
  book <- tempfile(fileext = ".txt")
  writeLines(c("schlecht", "mittel", "gut"), book)
  expected <- cli_output(workbook, "--format", "json", "--bootstrap", "0", "--metric", "ordinal",
                         "--sheet", "Codierung", "--code-book", shQuote(book))
  study <- agree(workbook, sheet = "Codierung", code_book = book, metric = "ordinal", bootstrap = 0)
  expect_identical(json_bytes(study), expected)
  expect_identical(study$categories$label, c("schlecht", "mittel", "gut"))

  writeLines(c("schlecht", "gut"), book)
  expect_error(agree(workbook, sheet = "Codierung", code_book = book, bootstrap = 0), "mittel")
  expect_error(agree(fixture_long(), sheet = "Codierung"), "sheet and code_book say how to read a file")
})

test_that("a saved and loaded study keeps its tables and names what it lost", {
  study <- agree(fixture_long(), bootstrap = 0)
  json <- as_json(study)
  path <- tempfile(fileext = ".rds")
  saveRDS(study, path)
  loaded <- readRDS(path)
  expect_identical(loaded$study, study$study)
  expect_identical(as_json(loaded), json)
  expect_error(report(loaded), "saved and loaded again")
})

test_that("a user interrupt stops a long bootstrap", {
  skip_on_os("windows")
  codes <- matrix(sample(1:5, 30000 * 6, replace = TRUE), ncol = 6)
  # Ten million replicates of 30,000 units take minutes even on many CPUs; the interrupt comes
  # after a second.
  system(sprintf("sleep 1 && kill -INT %d", Sys.getpid()), wait = FALSE)
  elapsed <- system.time(
    outcome <- tryCatch(agree(codes, raters_in = "columns", bootstrap = 1e7), interrupt = function(e) "interrupted")
  )[["elapsed"]]
  expect_identical(outcome, "interrupted")
  expect_lt(elapsed, 10)
})
