;;; vesk-mode.el --- VESK scripts of the Zoetrians engine  -*- lexical-binding: t; -*-

;; Version: 0.1.0
;; Package-Requires: ((emacs "26.1"))
;; Keywords: languages

;;; Commentary:

;; A major mode for VESK scripts (*.vesk and *.cos): colouring from the same
;; word classes as the VS Code grammar (editors/vscode/syntaxes/), `*'
;; comments, indentation of blocks, and vesk-lsp set up for eglot.
;;
;; In init.el:
;;   (add-to-list 'load-path "/path/to/editors/emacs")
;;   (require 'vesk-mode)
;;   (setq vesk-server-program "/path/to/build/bin/vesk-lsp")  ; default: from PATH
;;   (setq vesk-syntax-file "/path/to/vesk.syntax")             ; optional
;;   (add-hook 'vesk-mode-hook #'eglot-ensure)

;;; Code:

(defgroup vesk nil
  "VESK scripts of the Zoetrians engine."
  :group 'languages
  :prefix "vesk-")

(defcustom vesk-server-program "vesk-lsp"
  "The vesk-lsp program that eglot starts; a name alone is found on PATH."
  :type 'string)

(defcustom vesk-syntax-file nil
  "The game's vesk.syntax for vesk-lsp; nil for the attached game's."
  :type '(choice (const :tag "The attached game's" nil) file))

(defcustom vesk-indent-offset 2
  "Columns by which each open block indents its statements."
  :type 'integer)

;; The word classes of the sample game's vesk.syntax, as the checker gives
;; them; the VS Code grammar holds the same lists.
(defconst vesk-block-keywords
  '("scrp" "endm" "iscr" "rscr" "subr" "retn" "doif" "elif" "else" "endi" "reps" "repe"
    "loop" "untl" "ever" "enum" "etch" "esee" "epas" "econ" "next")
  "Words that open, divide and close blocks (lower case only).")

(defconst vesk-commands
  '("stop" "wait" "outv" "outs" "kill" "rtar" "mvto" "mvby" "seta" "setv" "sets" "adds"
    "addv" "subv" "mulv" "divv" "modv" "andv" "orrv" "negv" "cmrt" "gsub")
  "Words that are commands only.")

(defconst vesk-namespace-words '("dbg:" "mesg")
  "Commands whose next word, from a table of their own, completes the command.")

(defconst vesk-command-or-value-words '("targ" "trck")
  "Words that are commands at a statement's start and values elsewhere.")

(defconst vesk-value-words
  '("fmly" "gnus" "spcs" "unid" "totl" "paws" "codf" "codg" "cods" "code" "codp" "rand"
    "wtik" "posx" "posy" "cmrx" "cmry" "sorc" "vtos" "gnam" "ownr" "null" "agnt" "hots"
    "tack" "game")
  "Words that yield a value.")

(defconst vesk-variable-regexp "\\(?:va\\|ov\\|mv\\)[0-9][0-9]"
  "Numbered variables.")

(defconst vesk-relational-operators '("eq" "ne" "gt" "lt" "ge" "le" "<>" "<=" ">=" "=" "<" ">"))
(defconst vesk-logical-operators '("and" "or"))

(defface vesk-command-face '((t :inherit font-lock-keyword-face))
  "Commands and the words of a namespace.")
(defface vesk-value-face '((t :inherit font-lock-variable-name-face))
  "Value words, variables and labels.")
(defface vesk-operator-face '((t :inherit font-lock-builtin-face))
  "Relational and logical operators.")
(defface vesk-number-face '((t :inherit font-lock-constant-face))
  "Numbers and character constants.")

(defvar vesk-mode-syntax-table
  (let ((table (make-syntax-table)))
    ;; Tokens are separated by blanks: every other character is part of a
    ;; symbol, so that \\_< and \\_> stand at token edges.
    (dotimes (c 128)
      (unless (memq c '(?\s ?\t ?\n ?\r))
        (modify-syntax-entry c "_" table)))
    (modify-syntax-entry ?\" "\"" table)
    (modify-syntax-entry ?\\ "\\" table)
    (modify-syntax-entry ?\[ "(]" table)
    (modify-syntax-entry ?\] ")[" table)
    (modify-syntax-entry ?* "." table)
    (modify-syntax-entry ?\n ">" table)
    (modify-syntax-entry ?\r ">" table)
    table)
  "Syntax of VESK: `*' starts a comment only at a token's start (see
`vesk-syntax-propertize').")

(defun vesk--words (words)
  "A regexp of WORDS as whole tokens."
  (concat "\\_<" (regexp-opt words t) "\\_>"))

(defun vesk--case-fold (regexp)
  "REGEXP matching any case, as the checker looks words up."
  (lambda (limit)
    (let ((case-fold-search t))
      (re-search-forward regexp limit t))))

(defconst vesk-font-lock-keywords
  `(;; A byte string: from a token's "[" through the first "]" of the line.
    ("\\(?:^\\|[ \t]\\)\\(\\[[^]\n]*\\]\\)" 1 'font-lock-string-face)
    ;; subr and gsub name a label: the next token.
    ("\\_<\\(subr\\)[ \t]+\\(\\S-+\\)" (1 'font-lock-keyword-face) (2 'vesk-value-face))
    (,(vesk--case-fold "\\_<\\(gsub\\)[ \t]+\\(\\S-+\\)") (1 'vesk-command-face) (2 'vesk-value-face))
    ;; A namespace word and the word of its table that follows it.
    (,(vesk--case-fold (concat (vesk--words vesk-namespace-words) "\\(?:[ \t]+\\([^ \t\n\"[*]\\S-*\\)\\)?"))
     (1 'vesk-command-face) (2 'vesk-command-face nil t))
    (,(vesk--words vesk-block-keywords) . 'font-lock-keyword-face)
    (,(vesk--words (append vesk-relational-operators vesk-logical-operators)) . 'vesk-operator-face)
    ("\\_<\\(?:'\\(?:\\\\[^']\\|[^']\\)'\\|%[01]\\{1,32\\}\\|[-+]?\\(?:[0-9]+\\.?[0-9]*\\|\\.[0-9]+\\)\\(?:[eE][-+]?[0-9]+\\)?\\)\\_>"
     . 'vesk-number-face)
    (,(vesk--case-fold (vesk--words vesk-commands)) . 'vesk-command-face)
    (,(vesk--case-fold (concat "\\_<" vesk-variable-regexp "\\_>")) . 'vesk-value-face)
    (,(vesk--case-fold (vesk--words vesk-value-words)) . 'vesk-value-face)
    ;; The first word of a line that no list above settled is a command
    ;; (targ and trck among them); any other word a value.
    (,(lambda (limit)
        (let ((case-fold-search t) found)
          (while (and (not found) (re-search-forward "^[ \t]*\\([^ \t\n\"[*]\\S-*\\)" limit t))
            (unless (get-text-property (match-beginning 1) 'face)
              (setq found t)))
          found))
     1 'vesk-command-face)
    ("\\_<[^ \t\n\"[*]\\S-*" . 'vesk-value-face))
  "Colouring of VESK scripts.")

(defun vesk-syntax-propertize (start end)
  "Marks each `*' that starts a token outside a string, from START to END,
as the start of a comment."
  (goto-char start)
  (funcall
   (syntax-propertize-rules
    ("\\(?:^\\|[ \t]\\)\\(\\*\\)"
     (1 (unless (nth 3 (save-excursion (syntax-ppss (match-beginning 1))))
          (string-to-syntax "<")))))
   (point) end))

(defconst vesk--openers '("scrp" "iscr" "rscr" "subr" "doif" "reps" "loop" "enum" "etch" "esee" "epas" "econ"))
(defconst vesk--closers '("endm" "retn" "endi" "repe" "untl" "ever" "next"))
(defconst vesk--dividers '("elif" "else"))

(defun vesk--first-word ()
  "The first word of the current line, or nil."
  (save-excursion
    (back-to-indentation)
    (when (looking-at "[^ \t\n]+") (match-string-no-properties 0))))

(defun vesk-indent-line ()
  "Indents the current line by the blocks open before it."
  (interactive)
  (let ((depth 0))
    (save-excursion
      (beginning-of-line)
      (while (and (not (bobp)) (= 0 (forward-line -1)))
        (let ((word (vesk--first-word)))
          (when word
            (setq depth (+ (current-indentation)
                           (if (member word (append vesk--openers vesk--dividers)) vesk-indent-offset 0)))
            (goto-char (point-min))))))
    (when (member (vesk--first-word) (append vesk--closers vesk--dividers))
      (setq depth (max 0 (- depth vesk-indent-offset))))
    (if (<= (current-column) (current-indentation))
        (indent-line-to depth)
      (save-excursion (indent-line-to depth)))))

;;;###autoload
(define-derived-mode vesk-mode prog-mode "VESK"
  "Major mode for VESK scripts."
  :syntax-table vesk-mode-syntax-table
  (setq-local comment-start "* ")
  (setq-local comment-start-skip "\\(?:^\\|[ \t]\\)\\*+[ \t]*")
  (setq-local comment-end "")
  (setq-local syntax-propertize-function #'vesk-syntax-propertize)
  (setq-local indent-line-function #'vesk-indent-line)
  (setq-local font-lock-defaults '(vesk-font-lock-keywords)))

;;;###autoload
(add-to-list 'auto-mode-alist '("\\.\\(?:vesk\\|cos\\)\\'" . vesk-mode))

(defun vesk-eglot-contact (&optional _interactive)
  "The command line eglot starts vesk-lsp with, and its options."
  (append (list vesk-server-program "--stdio")
          (when vesk-syntax-file
            (list :initializationOptions (list :syntaxFile (expand-file-name vesk-syntax-file))))))

(with-eval-after-load 'eglot
  (defvar eglot-server-programs)
  (add-to-list 'eglot-server-programs '(vesk-mode . vesk-eglot-contact)))

(provide 'vesk-mode)
;;; vesk-mode.el ends here
