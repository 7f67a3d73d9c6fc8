-- The fields that the EFD-Reinf events need and the books of an older version lack: the payment
-- date and natureza de rendimento of an entry, the INSS service data of entries and exits, the
-- exit's issue date and the taxpayer's profile (R-1000). Valid on SQLite and on PostgreSQL. A
-- value not known is NULL; the reports print from a database without any of them (the payment
-- date falls back to the posting date).
--
-- Each statement ends with a ';' at the end of its line, and no ';' stands elsewhere: `init-db
-- --atualizar` runs, one by one, the statements whose column or table a database lacks, and
-- every index (each made only if it is not there).

-- DATAPAGAMENTO: payment or credit (the fato gerador of IRRF and CSRF). NATUREZARENDIMENTO: 5
-- digits of Tabela 01. TIPOSERVICOINSS: 9 digits of Tabela 06. INDOBRA: 0 not a construction
-- work, 1 empreitada total, 2 parcial. INDCPRB: 1 when the provider pays CPRB (INSS at 3,5%).
alter table LCTOFISENTRETIDO add column DATAPAGAMENTO DATE;
alter table LCTOFISENTRETIDO add column NATUREZARENDIMENTO INTEGER;
alter table LCTOFISENTRETIDO add column TIPOSERVICOINSS INTEGER;
alter table LCTOFISENTRETIDO add column INDOBRA SMALLINT;
alter table LCTOFISENTRETIDO add column CNO VARCHAR(14);
alter table LCTOFISENTRETIDO add column INDCPRB SMALLINT;
-- The conference reads a company's entries posted or paid in a period.
create index if not exists IX_LCTOFISENTRETIDO_PAGAMENTO on LCTOFISENTRETIDO (CODIGOEMPRESA, DATAPAGAMENTO);
-- The note's issue date, which R-2020 needs.
alter table LCTOFISSAI add column DATAEMISSAO DATE;
alter table LCTOFISSAIRETIDO add column TIPOSERVICOINSS INTEGER;
alter table LCTOFISSAIRETIDO add column INDOBRA SMALLINT;
alter table LCTOFISSAIRETIDO add column CNO VARCHAR(14);
alter table LCTOFISSAIRETIDO add column INDCPRB SMALLINT;

-- The taxpayer's profile of R-1000, one row per company. CLASSTRIB: 2 digits of Tabela 08.
-- INICIOVALIDADE: the first month the profile holds, AAAA-MM.
create table REINFCONTRIBUINTE (
  CODIGOEMPRESA INTEGER NOT NULL,
  CLASSTRIB VARCHAR(2),
  INDESCRITURACAO SMALLINT,
  INDDESONERACAO SMALLINT,
  INDACORDOISENMULTA SMALLINT,
  INDSITPJ SMALLINT,
  NOMECONTATO VARCHAR(70),
  CPFCONTATO VARCHAR(11),
  FONECONTATO VARCHAR(13),
  EMAILCONTATO VARCHAR(60),
  INICIOVALIDADE VARCHAR(7),
  foreign key (CODIGOEMPRESA) references EMPRESA (CODIGOEMPRESA),
  primary key (CODIGOEMPRESA)
);

-- The receipts of the events the Receita accepted, which retidos reinf --retificar names as the
-- event it corrects and which tell it that R-1000 was sent. EVENTO: "R-2010"; PERIODO: AAAA-MM
-- ('' for R-1000); CHAVEGRUPO: the establishment or work, "-", the counterpart ('' for R-1000
-- and the closings). Filled by retidos reinf --recibos ARQUIVO.csv.
create table REINFRECIBO (
  CODIGOEMPRESA INTEGER NOT NULL,
  EVENTO VARCHAR(6) NOT NULL,
  PERIODO VARCHAR(7) NOT NULL,
  CHAVEGRUPO VARCHAR(40) NOT NULL,
  RECIBO VARCHAR(52) NOT NULL,
  foreign key (CODIGOEMPRESA) references EMPRESA (CODIGOEMPRESA),
  primary key (CODIGOEMPRESA, EVENTO, PERIODO, CHAVEGRUPO)
);
