
# The first column of a wide table holds unit ids when its name is one of these.
id_headers <- c("", "unit", "id", "einheit")

agree <- function(data, unit = NULL, coder = NULL, code = NULL, raters_in = NULL,
                  metric = "nominal", weights = NULL, bootstrap = 10000, seed = 1,
                  confidence = 0.95, missing = NULL, sheet = NULL, code_book = NULL) {
  if (!is.null(raters_in) && !identical(raters_in, "columns") && !identical(raters_in, "rows")) {
    stop("raters_in must be \"columns\" or \"rows\"", call. = FALSE)
  }
  if (!is.character(metric) || length(metric) != 1L || is.na(metric)) {
    stop("metric must be one of \"nominal\", \"ordinal\", \"interval\", \"ratio\"", call. = FALSE)
  }
  options <- c(list(metric = metric,
                    bootstrap = one_number(bootstrap, "bootstrap"),
                    seed = one_number(seed, "seed"),
                    confidence = one_number(confidence, "confidence")),
               weight_options(weights))
  if (!is.null(missing)) {
    missing <- one_number(missing, "missing")
    if (missing != trunc(missing)) stop("missing must be a whole number, the code that means 'not coded'", call. = FALSE)
  }
  file_options <- list(sheet = one_text(sheet, "sheet"), code_book = one_text(code_book, "code_book"))
  result <- engine_call(function() study_of(data, unit, coder, code, raters_in, missing, file_options, options))
  if (!is.null(result$hint)) warning(result$hint, call. = FALSE)
  new_study(result)
}

as_json <- function(x, ...) UseMethod("as_json")

as_json.ratemark_study <- function(x, ...) x$json

report <- function(x, ...) UseMethod("report")

report.ratemark_study <- function(x, ...) engine_call(function() study_report(.subset2(x, "engine")))

# utils::methods() lists a generic's methods; a study gives its methods paragraph, and every
# other call goes on to utils::methods() unchanged.
methods <- function(x, ...) {
  if (!missing(x) && inherits(x, "ratemark_study")) return(methods_paragraph(x, ...))
  call <- sys.call()
  call[[1L]] <- quote(utils::methods)
  eval(call, parent.frame())
}

methods_paragraph <- function(x, lang = "en", format = "plain") {
  for (value in list(lang, format)) {
    if (!is.character(value) || length(value) != 1L || is.na(value)) {
      stop("lang and format must each be one text", call. = FALSE)
    }
  }
  engine_call(function() study_methods(.subset2(x, "engine"), lang, format))
}

print.ratemark_study <- function(x, ...) {
  cat(sprintf("<ratemark study: %s units, %d coders, alpha metric %s>\n",
              format(x$unit_count), length(x$coder_names), x$metric))
  shown <- x$study[, c("figure", "estimate", "se", "p", "ci_low", "ci_high", "n", "reason")]
  print(shown, row.names = FALSE, ...)
  invisible(x)
}

# The JSON and the disagreement tables are made when first asked for: a study of a million
# units need not write them.
lazy_members <- list(
  json = function(engine) study_json(engine),
  categories = function(engine) disagreement_frame(study_disagreement(engine, "categories")),
  units = function(engine) disagreement_frame(study_disagreement(engine, "units"))
)

`$.ratemark_study` <- function(x, name) {
  make <- lazy_members[[name]]
  if (is.null(make)) return(.subset2(x, name))
  cache <- .subset2(x, "cache")
  if (is.null(cache[[name]])) cache[[name]] <- engine_call(function() make(.subset2(x, "engine")))
  cache[[name]]
}

`[[.ratemark_study` <- function(x, i, ...) {
  if (is.character(i) && length(i) == 1L) return(`$.ratemark_study`(x, i))
  NextMethod()
}

disagreement_frame <- function(result) {
  frame <- as.data.frame(result$columns, stringsAsFactors = FALSE, optional = TRUE)
  attr(frame, "metric") <- result$metric
  attr(frame, "observed") <- result$observed
  attr(frame, "expected") <- result$expected
  frame
}

# The engine's errors as R errors with the engine's message and no C++ call in them.
engine_call <- function(run) {
  tryCatch(run(), error = function(e) stop(conditionMessage(e), call. = FALSE))
}

# Scheme names ("quadratic", c("linear", "ordinal"), "linear,ordinal"), or a custom square
# matrix, written as the text the command line reads from its file.
weight_options <- function(weights) {
  if (is.null(weights)) return(list(weights = character(), weight_matrix = NULL))
  if (is.character(weights) && !is.matrix(weights)) {
    return(list(weights = trimws(unlist(strsplit(weights, ",", fixed = TRUE))), weight_matrix = NULL))
  }
  if (!is.matrix(weights) || !is.numeric(weights) || nrow(weights) != ncol(weights)) {
    stop("weights must name schemes or be a square numeric matrix, one row and one column per code",
         call. = FALSE)
  }
  rows <- apply(weights, 1L, function(row) paste(sprintf("%.17g", row), collapse = " "))
  list(weights = character(), weight_matrix = paste0(rows, "\n", collapse = ""))
}

one_text <- function(value, name) {
  if (is.null(value)) return(NULL)
  if (!is.character(value) || length(value) != 1L || is.na(value)) {
    stop(sprintf("%s must be one text", name), call. = FALSE)
  }
  value
}

one_number <- function(value, name) {
  if (!is.numeric(value) || length(value) != 1L || is.na(value)) {
    stop(sprintf("%s must be one number", name), call. = FALSE)
  }
  as.double(value)
}

new_study <- function(result) {
  frame <- function(columns) as.data.frame(columns, stringsAsFactors = FALSE, optional = TRUE)
  structure(list(study = frame(result$study), pairs = frame(result$pairs), coders = frame(result$coders),
                 coder_names = result$coder_names, unit_count = result$unit_count,
                 metric = result$metric, engine = result$engine, cache = new.env(parent = emptyenv())),
            class = "ratemark_study")
}

study_of <- function(data, unit, coder, code, raters_in, missing, file_options, options) {
  run <- function(f, ...) f(..., options_list = options)
  if (is.character(data) && length(data) == 1L && !is.matrix(data)) {
    if (!is.null(raters_in) || !is.null(missing)) {
      stop("a file says itself how it is laid out and what is missing: leave raters_in and missing unset")
    }
    if (!file.exists(data)) stop(sprintf("no file %s", data))
    bytes <- readBin(data, "raw", n = file.info(data)$size)
    code_book <- file_options$code_book
    if (!is.null(code_book)) code_book <- path.expand(code_book)
    return(run(study_from_file, bytes, path.expand(data), unit, coder, code, file_options$sheet, code_book))
  }
  if (!is.null(file_options$sheet) || !is.null(file_options$code_book)) {
    stop("sheet and code_book say how to read a file; data frames and matrices hold their codes")
  }
  if (is.data.frame(data)) {
    if (nrow(data) == 0L || ncol(data) == 0L) stop("the data frame is empty: it has no rows or no columns")
    if (is.null(raters_in)) return(run(long_frame, data, unit, coder, code, missing))
    return(run(wide_frame, data, unit, coder, code, raters_in, missing))
  }
  if (is.matrix(data)) {
    if (is.null(raters_in)) {
      stop("say how the matrix is laid out: raters_in = \"columns\" (one column per coder) ",
           "or raters_in = \"rows\" (one row per coder)")
    }
    if (!is.null(unit) || !is.null(coder) || !is.null(code)) {
      stop("unit, coder and code name the columns of a long data frame, not of a matrix")
    }
    if (length(data) == 0L) stop("the matrix is empty")
    values <- matrix_codes(data, "the matrix")
    return(run(matrix_study, values, raters_in, dimnames(data), missing))
  }
  stop("data must be a data frame, a matrix or the path of a file")
}

matrix_study <- function(values, raters_in, names, missing, ...) {
  rows <- raters_in == "rows"
  coder_names <- if (rows) names[[1L]] else names[[2L]]
  unit_ids <- if (rows) names[[2L]] else names[[1L]]
  coders <- if (rows) nrow(values) else ncol(values)
  if (is.null(coder_names)) coder_names <- as.character(seq_len(coders))
  if (anyDuplicated(coder_names)) stop(sprintf("coder '%s' names two columns", coder_names[anyDuplicated(coder_names)]))
  if (is.null(unit_ids)) unit_ids <- character()
  study_from_matrix(values, rows, as.character(coder_names), as.character(unit_ids), missing, ...)
}

find_column <- function(data, chosen, role) {
  lower <- tolower(names(data))
  if (!is.null(chosen)) {
    at <- match(tolower(chosen), lower)
    if (is.na(at)) stop(sprintf("the data frame has no column '%s' for the %ss", chosen, role))
    return(names(data)[at])
  }
  for (usual in usual_column_names()[[role]]) {
    at <- match(usual, lower)
    if (!is.na(at)) return(names(data)[at])
  }
  NULL
}

# Indexes from 0 in order of first appearance; NA where a row names none.
first_appearance <- function(values) {
  labels <- unique(values[!is.na(values)])
  list(index = match(values, labels) - 1L, labels = as.character(labels))
}

long_frame <- function(data, unit, coder, code, missing, ...) {
  roles <- c("unit", "coder", "code")
  columns <- list(unit = find_column(data, unit, "unit"), coder = find_column(data, coder, "coder"),
                  code = find_column(data, code, "code"))
  absent <- roles[vapply(columns, is.null, logical(1))]
  if (length(absent)) {
    usual <- usual_column_names()
    looked <- vapply(absent, function(role) sprintf("the %ss (looked for %s)", role,
                                                    paste(usual[[role]], collapse = ", ")), "")
    stop("a long data frame needs a unit, a coder and a code column; found none for ",
         paste(looked, collapse = ", "),
         ". A wide data frame (one column or row per coder) needs raters_in = \"columns\" or \"rows\"")
  }
  if (anyDuplicated(unlist(columns))) stop("the unit, coder and code columns must be three different columns")
  units <- first_appearance(data[[columns$unit]])
  coders <- first_appearance(data[[columns$coder]])
  codes <- code_values(data[[columns$code]], sprintf("column '%s'", columns$code))
  study_from_long(units$index, coders$index, codes, length(units$labels), coders$labels, units$labels,
                  missing, ...)
}

wide_frame <- function(data, unit, coder, code, raters_in, missing, ...) {
  if (!is.null(coder) || !is.null(code)) {
    stop("coder and code name the columns of a long data frame; a wide one has a column (or row) per coder")
  }
  if (raters_in == "rows" && !is.null(unit)) {
    stop("with raters_in = \"rows\" the columns are the units: unit names no column then")
  }
  if (raters_in == "columns") {
    if (!is.null(unit)) {
      unit <- find_column(data, unit, "unit")
    } else if (tolower(names(data)[1L]) %in% id_headers) {
      unit <- names(data)[1L]
    }
  }
  # Units keep the frame's names of them; automatic row names (1, 2, ...) name none, as a table
  # without an id column names none.
  labels <- if (.row_names_info(data) < 0L) NULL else rownames(data)
  if (!is.null(unit)) {
    labels <- as.character(data[[unit]])
    data <- data[setdiff(names(data), unit)]
    if (ncol(data) == 0L) stop("the data frame has no coder columns besides its unit column")
  }
  columns <- lapply(names(data), function(name) code_values(data[[name]], sprintf("column '%s'", name)))
  values <- if (all(vapply(columns, is.integer, logical(1)))) {
    matrix(unlist(columns, use.names = FALSE), nrow = nrow(data))
  } else {
    matrix(as.double(unlist(columns, use.names = FALSE)), nrow = nrow(data))
  }
  if (raters_in == "rows") {
    dimnames(values) <- list(rownames(data), names(data))
  } else {
    dimnames(values) <- list(labels, names(data))
  }
  matrix_study(values, raters_in, dimnames(values), missing, ...)
}

matrix_codes <- function(values, where) {
  if (is.logical(values) && all(is.na(values))) {
    storage.mode(values) <- "integer"
    return(values)
  }
  if (!is.numeric(values)) stop(sprintf("%s holds %s values, not codes: codes must be whole numbers", where,
                                        typeof(values)))
  values
}

# Codes as integers or doubles (NA: not coded); an error for anything else.
code_values <- function(values, where) {
  if (is.factor(values)) {
    stop(sprintf("%s is a factor, not codes: codes must be whole numbers (as.integer(as.character(x)) ", where),
         "turns labels that are numbers into codes)")
  }
  if (is.character(values)) {
    shown <- values[!is.na(values)][1L]
    stop(sprintf("%s holds text, not codes: '%s'; codes must be whole numbers", where, shown))
  }
  if (is.logical(values)) {
    if (all(is.na(values))) return(rep(NA_integer_, length(values)))
    stop(sprintf("%s holds TRUE/FALSE, not codes: codes must be whole numbers", where))
  }
  if (is.object(values) || !(is.integer(values) || is.double(values))) {
    stop(sprintf("%s holds %s values: codes must be whole numbers", where, class(values)[1L]))
  }
  as.vector(values)
}
