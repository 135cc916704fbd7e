;;; vesk-mode-test.el --- tests of vesk-mode  -*- lexical-binding: t; -*-
;; emacs --batch -l ert -l vesk-mode-test.el -f ert-run-tests-batch-and-exit

(require 'ert)
(defconst vesk-mode-test--folder
  (expand-file-name ".." (file-name-directory (or load-file-name buffer-file-name))))
(add-to-list 'load-path vesk-mode-test--folder)
(require 'vesk-mode)

(defmacro vesk-mode-test--with-script (text &rest body)
  "Runs BODY in a vesk-mode buffer holding TEXT, coloured."
  (declare (indent 1))
  `(with-temp-buffer
     (insert ,text)
     (vesk-mode)
     (font-lock-ensure)
     (goto-char (point-min))
     ,@body))

(ert-deftest vesk-mode-test-compiles-without-warnings ()
  (let* ((byte-compile-error-on-warn t)
         (copy (make-temp-file "vesk-mode" nil ".el")))
    (unwind-protect
        (progn
          (copy-file (expand-file-name "vesk-mode.el" vesk-mode-test--folder) copy t)
          (should (byte-compile-file copy)))
      (delete-file copy)
      (when (file-exists-p (concat copy "c")) (delete-file (concat copy "c"))))))

(ert-deftest vesk-mode-test-file-names ()
  (dolist (case '(("a.cos" . vesk-mode) ("dir/b.vesk" . vesk-mode) ("c.cosx" . nil)))
    (should (eq (assoc-default (car case) auto-mode-alist #'string-match) (cdr case)))))

(ert-deftest vesk-mode-test-comments-start-at-a-token ()
  ;; (text, offset of a character, whether it is in a comment)
  (dolist (case '(("* all of it" 3 t)
                  ("outs \"a * b\" * note" 9 nil)
                  ("outs \"a * b\" * note" 16 t)
                  ("mulv va00 2*3" 12 nil)
                  ("  *indented" 4 t)))
    (vesk-mode-test--with-script (car case)
      (should (eq (and (nth 4 (syntax-ppss (+ (point-min) (nth 1 case)))) t) (nth 2 case))))))

(ert-deftest vesk-mode-test-comment-region ()
  (vesk-mode-test--with-script "outv 1\n"
    (comment-region (point-min) (point-max))
    (should (equal (buffer-string) "* outv 1\n"))
    (uncomment-region (point-min) (point-max))
    (should (equal (buffer-string) "outv 1\n"))))

(ert-deftest vesk-mode-test-indents-blocks ()
  (vesk-mode-test--with-script
      "scrp 1 2 3 4\ndoif va00 eq 1\nreps 2\nouts \"x\"\nrepe\nelif va00 eq 2\nwait 1\nelse\nstop\nendi\nsubr next\nretn\nendm\n"
    (indent-region (point-min) (point-max))
    (should (equal (buffer-string)
                   (concat "scrp 1 2 3 4\n  doif va00 eq 1\n    reps 2\n      outs \"x\"\n    repe\n"
                           "  elif va00 eq 2\n    wait 1\n  else\n    stop\n  endi\n"
                           "  subr next\n  retn\nendm\n")))))

(ert-deftest vesk-mode-test-eglot-starts-vesk-lsp ()
  ;; Eglot comes with Emacs 29; on older ones a stand-in feature runs the
  ;; set-up that loading eglot would run.
  (unless (require 'eglot nil t)
    (defvar eglot-server-programs nil)
    (provide 'eglot))
  (let ((entry (assq 'vesk-mode eglot-server-programs)))
    (should entry)
    (let ((vesk-server-program "/opt/vesk/vesk-lsp") (vesk-syntax-file nil))
      (should (equal (funcall (cdr entry) nil) '("/opt/vesk/vesk-lsp" "--stdio"))))
    (let ((vesk-server-program "vesk-lsp") (vesk-syntax-file "/games/sample/vesk.syntax"))
      (should (equal (funcall (cdr entry) nil)
                     '("vesk-lsp" "--stdio" :initializationOptions (:syntaxFile "/games/sample/vesk.syntax")))))))

;;; vesk-mode-test.el ends here
